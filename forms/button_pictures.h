#pragma once
// The small pictures of the preview's buttons, drawn here in code (closing door, printer, a PDF
// sheet, and the four page-navigation arrows) so that no bitmap has to be shipped. Each comes as a QIcon whose
// disabled state Qt derives from the normal one.
#include <QIcon>

namespace phmap {

class ButtonPictures {
public:
    enum class Picture { Exit, Print, SavePdf, FirstPage, PriorPage, NextPage, LastPage };

    /// The picture at `sizePx` square pixels.
    static QIcon icon(Picture picture, int sizePx = 24);
};

} // namespace phmap
