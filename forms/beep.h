#pragma once
// The default beep with which the controls refuse a key or an out-of-range value. It goes through
// here, not straight to QApplication::beep(), so that the count of refusals can be observed: a
// refusal changes nothing else a test could see.
namespace phmap {

class Beep {
public:
    static void sound();
    /// Beeps sounded since the process started.
    static int count();
};

} // namespace phmap
