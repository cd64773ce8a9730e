#pragma once

class FaultLineGate;

// The assertion box "ALERT2": formats the message (printf rules, cut to 255
// characters), logs it and shows it with Retry and Cancel. Retry returns to
// the caller, which goes on; Cancel ends the program at once. Without a
// display the box is logged and answers Retry.
void OutputDebugWindowAl(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same box for a message already formatted, naming the caller's source
// path, line and function.
void ShowAlertBox(const char* source, int line, const char* function, const char* message);

// The box for a check a script fails, raised the first time `function`
// fails within `gate`'s scope (a battle, a scene): the message goes to the
// on-screen debug list and the box shows. A script can fail the same check
// every instruction of a loop: the second failure is a fault line of the
// gate and the later ones are counted, so that the player is not held in one
// box after another.
void ShowAlertBoxOnce(FaultLineGate& gate, const char* source, int line, const char* function,
                      const char* message);
