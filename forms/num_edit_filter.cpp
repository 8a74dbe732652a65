#include "forms/num_edit_filter.h"

#include "forms/num_edit_text.h"

#include <algorithm>

namespace phmap {
namespace {

bool isDigit(char16_t k) { return k >= u'0' && k <= u'9'; }

} // namespace

NumEditFilter::Outcome NumEditFilter::apply(char16_t key, const Field& f)
{
    Outcome out;
    const char16_t sep = f.decimalSeparator.unicode();
    const int length = int(f.text.size());
    const bool wholeSelected = f.selectionLength == length;
    char16_t k = key;

    auto refuse = [&out] {
        out.key = 0;
        out.beep = true;
        return out;
    };

    // Validation.
    if (k != 0) {
        // Both the full stop and the comma type the separator, whatever the locale uses.
        if (k == u'.' || k == u',')
            k = sep;
        const bool accepted = k == CtrlC || k == Backspace || k == CtrlV || k == CtrlX
            || k == u',' || k == u'-' || k == u'.' || isDigit(k);
        if (!accepted)
            return refuse();
        // Nothing may be typed in front of the minus sign.
        if (k != u'-' && f.caret == 0 && f.selectionLength == 0
            && NumEditText::read(f.text, f.decimalSeparator) < 0)
            return refuse();
        if (k == sep && f.decimals == 0)
            return refuse();
    }

    // The minus key toggles the sign and keeps the caret on its digit, unless it replaces the
    // whole text (an empty field included), where it starts a negative number as typed.
    if (k == u'-' && !wholeSelected) {
        const double value = NumEditText::read(f.text, f.decimalSeparator);
        if (value > 0) {
            out.text = QLatin1Char('-') + f.text;
            out.caret = f.caret + 1;
        } else if (value < 0) {
            out.text = f.text.mid(1);
            out.caret = std::max(0, f.caret - 1);
        }
        out.key = 0;
        return out;
    }

    if (k == sep && !wholeSelected) {
        const int existing = int(f.text.indexOf(QChar(sep)));
        if (existing >= 0) {
            // A second separator jumps just after the one already there.
            out.text = f.text;
            out.caret = existing + 1;
            out.key = 0;
            return out;
        }
        // Typing the separator in the middle of digits makes the digits after it the decimal
        // part: whatever lies beyond the allowed decimal places is cut away first.
        if (f.caret + f.decimals < length) {
            out.text = f.text.left(f.caret + f.decimals);
            out.caret = f.caret;
        }
    }

    if (isDigit(k)) {
        const int existing = int(f.text.indexOf(QChar(sep)));
        if (existing >= 0) {
            const int s = existing + 1; // 1-based position of the separator
            if (f.caret >= s && length - s >= f.decimals && f.selectionLength == 0) {
                // A full decimal part: typing inside it pushes the digits right and the last one
                // falls off; at its end there is no room left.
                if (f.caret < length) {
                    out.text = f.text.left(length - 1);
                    out.caret = f.caret;
                } else {
                    return refuse();
                }
            }
        }
    }

    // Clipboard keys are not digits: copying never trims the decimal part, and the reading rule
    // copes with whatever a paste leaves.
    out.key = k;
    return out;
}

} // namespace phmap
