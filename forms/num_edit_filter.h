#pragma once
// The character filter of the numeric edit control, apart from the widget so that each step can
// be followed and tested on plain values. It sees one typed character with the field's text, caret
// and selection, and answers what becomes of the character (kept, mapped or cancelled, with or
// without the refusal beep) and whether the text must be rewritten before the character acts.
// The widget then hands a kept character to the edit, which inserts it at the caret as usual.
#include <QChar>
#include <QString>
#include <optional>

namespace phmap {

class NumEditFilter {
public:
    // Character codes that reach the filter besides printable characters.
    static constexpr char16_t CtrlC = 3;
    static constexpr char16_t Backspace = 8;
    static constexpr char16_t Enter = 13;
    static constexpr char16_t CtrlV = 22;
    static constexpr char16_t CtrlX = 24;

    struct Field {
        QString text;
        int caret = 0;            ///< start of the selection, or the caret when nothing is selected
        int selectionLength = 0;
        int decimals = 2;
        QChar decimalSeparator = QLatin1Char(',');
    };

    struct Outcome {
        char16_t key = 0;              ///< what the edit receives; 0 when the character is cancelled
        bool beep = false;             ///< the character was refused
        std::optional<QString> text;   ///< set when the text is rewritten before the key acts
        int caret = 0;                 ///< caret after the rewrite (meaningful only with text)
    };

    /// Runs validation, sign toggle, separator jump or cut, and the decimal limit, in that order.
    /// `key` 0 means a character already cancelled by the control's own key-press handler.
    static Outcome apply(char16_t key, const Field& field);
};

} // namespace phmap
