#pragma once
// The layers panels are shown on: the children "Bot", "Mid", "Top" and "System" of the main
// canvas, and the separate joystick canvas.
enum class E_UI_Layer : int {
    Bot = 0,
    Mid = 1,
    Top = 2,
    System = 3,
    JoyCanvas = 4,
};
