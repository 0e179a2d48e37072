#pragma once
// Names shared by several parts of the game: hub events, animation parameters, operations
// scheduled by name, collider tags and panel names. Each value is spelled exactly like its
// identifier and is compared by exact characters. Constants nobody uses yet still belong here.
//
// Values are C strings so they pass straight to std::string and std::string_view parameters.
// Compare them with a std::string or std::string_view on one side, never pointer to pointer.
struct ConstDefine {
    // Event names of the hub; none of them carries an argument.
    struct Listener {
        static constexpr const char* listNumber = "listNumber";
        static constexpr const char* SuccessNumberAdd = "SuccessNumberAdd";
        static constexpr const char* PropSpringSuNumber = "PropSpringSuNumber";
        static constexpr const char* CablePuzzleSuccess = "CablePuzzleSuccess";
        static constexpr const char* BtExit = "BtExit";
        static constexpr const char* RotaExit = "RotaExit";
        static constexpr const char* SpringExit = "SpringExit";
        static constexpr const char* CableExit = "CableExit";
    };

    // Parameters of the animation state machines.
    struct AnimatorStr {
        static constexpr const char* JumpWall = "JumpWall";
        static constexpr const char* Dead = "Dead";
        static constexpr const char* ToKiller = "ToKiller";
        static constexpr const char* IsProvocation = "IsProvocation";
        static constexpr const char* Dance = "Dance";
        static constexpr const char* Crawling = "Crawling";
        static constexpr const char* Crouch = "Crouch";
        static constexpr const char* Attack = "Attack";
        static constexpr const char* Victory = "Victory";
        static constexpr const char* WalkSpeed = "WalkSpeed";
    };

    // Operations that a behaviour schedules on itself by name.
    struct InvokeStr {
        static constexpr const char* RestoreData = "RestoreData";
        static constexpr const char* SuccessToDO = "SuccessToDO";
    };

    // Entity tags compared with the tag of the other collider.
    struct TiggerTag {
        static constexpr const char* BTcon = "BTcon";
        static constexpr const char* Player = "Player";
        static constexpr const char* SpringKey = "SpringKey";
        static constexpr const char* Attack = "Attack";
        static constexpr const char* SuccessArea = "SuccessArea";
        static constexpr const char* EndDoor = "EndDoor";
        static constexpr const char* EnemyDie = "EnemyDie";
    };

    // Panel names of the panel manager; a panel's template is "UI/" followed by its name.
    struct UIStr {
        static constexpr const char* JoyStickPanel = "JoyStickPanel";
        static constexpr const char* LogoPanel = "LogoPanel";
        static constexpr const char* TeachPanel = "TeachPanel";
        static constexpr const char* StartPanel = "StartPanel";
        static constexpr const char* WinPanel = "WinPanel";
        static constexpr const char* LosePanel = "LosePanel";
        static constexpr const char* minMapPanel = "minMapPanel";
        static constexpr const char* ExitPanel = "ExitPanel";
        static constexpr const char* GamePanel = "GamePanel";
        static constexpr const char* PuzzleTipPanel = "PuzzleTipPanel";
    };
};
