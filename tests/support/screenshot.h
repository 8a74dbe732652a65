#pragma once
// Pictures of the module's windows for people to look at (they are not compared by the suite):
// a widget as it is drawn now, written as "<name>@<device pixel ratio>x.png" into a folder of
// screenshots, by default "screenshots" beside the test executable.
#include <QString>

class QWidget;

namespace phmap::test {

/// Writes the picture and returns its path; a picture that cannot be written, or one drawn at
/// another pixel ratio than the widget's, fails the running test.
QString saveScreenshot(QWidget& widget, const QString& name, const QString& folder = {});

} // namespace phmap::test
