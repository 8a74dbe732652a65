/*
 * One plain counter, shared by all callers, rises before each beep.
 */
#include "forms/beep.h"

#include <QApplication>

namespace phmap {
namespace {
int beeps = 0;
}

void Beep::sound()
{
    ++beeps;
    QApplication::beep();
}

int Beep::count() { return beeps; }

} // namespace phmap
