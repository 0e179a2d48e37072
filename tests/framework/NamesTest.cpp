/*
 * Compares string constants of ConstDefine with their own identifiers. The macro turns its second
 * argument into text with the # operator and checks the constant's value against it, so a slip in
 * a value fails with both spellings shown. Only agreement is tested: an oddly spelled identifier
 * passes as long as its value is spelled the same way.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/ConstDefine.h"

namespace {

// Every constant's value must be spelled exactly like its identifier.
#define EXPECT_SPELLED_AS_NAME(group, name) EXPECT_EQ(std::string(ConstDefine::group::name), #name)

// The list is kept by hand, so a new constant is covered only once it has a line here.
TEST(NamesTest, EveryConstantIsSpelledLikeItsIdentifier) {
    EXPECT_SPELLED_AS_NAME(Listener, listNumber);
    EXPECT_SPELLED_AS_NAME(Listener, SuccessNumberAdd);
    EXPECT_SPELLED_AS_NAME(Listener, PropSpringSuNumber);
    EXPECT_SPELLED_AS_NAME(Listener, CablePuzzleSuccess);
    EXPECT_SPELLED_AS_NAME(Listener, BtExit);
    EXPECT_SPELLED_AS_NAME(Listener, RotaExit);
    EXPECT_SPELLED_AS_NAME(Listener, SpringExit);
    EXPECT_SPELLED_AS_NAME(Listener, CableExit);

    EXPECT_SPELLED_AS_NAME(AnimatorStr, JumpWall);
    EXPECT_SPELLED_AS_NAME(AnimatorStr, Dead);
    EXPECT_SPELLED_AS_NAME(AnimatorStr, ToKiller);
    EXPECT_SPELLED_AS_NAME(AnimatorStr, IsProvocation);
    EXPECT_SPELLED_AS_NAME(AnimatorStr, Dance);
    EXPECT_SPELLED_AS_NAME(AnimatorStr, Crawling);
    EXPECT_SPELLED_AS_NAME(AnimatorStr, Crouch);
    EXPECT_SPELLED_AS_NAME(AnimatorStr, Attack);
    EXPECT_SPELLED_AS_NAME(AnimatorStr, Victory);
    EXPECT_SPELLED_AS_NAME(AnimatorStr, WalkSpeed);

    EXPECT_SPELLED_AS_NAME(InvokeStr, RestoreData);
    EXPECT_SPELLED_AS_NAME(InvokeStr, SuccessToDO);

    EXPECT_SPELLED_AS_NAME(TiggerTag, BTcon);
    EXPECT_SPELLED_AS_NAME(TiggerTag, Player);
    EXPECT_SPELLED_AS_NAME(TiggerTag, SpringKey);
    // The same name also exists in AnimatorStr; each group has its own constant and needs its own
    // check.
    EXPECT_SPELLED_AS_NAME(TiggerTag, Attack);
    EXPECT_SPELLED_AS_NAME(TiggerTag, SuccessArea);
    EXPECT_SPELLED_AS_NAME(TiggerTag, EndDoor);
    EXPECT_SPELLED_AS_NAME(TiggerTag, EnemyDie);

    EXPECT_SPELLED_AS_NAME(UIStr, JoyStickPanel);
    EXPECT_SPELLED_AS_NAME(UIStr, LogoPanel);
    EXPECT_SPELLED_AS_NAME(UIStr, TeachPanel);
    EXPECT_SPELLED_AS_NAME(UIStr, StartPanel);
    EXPECT_SPELLED_AS_NAME(UIStr, WinPanel);
    EXPECT_SPELLED_AS_NAME(UIStr, LosePanel);
    // The comparison is case-sensitive, so the small first letter must be in the value too.
    EXPECT_SPELLED_AS_NAME(UIStr, minMapPanel);
    EXPECT_SPELLED_AS_NAME(UIStr, ExitPanel);
    EXPECT_SPELLED_AS_NAME(UIStr, GamePanel);
    EXPECT_SPELLED_AS_NAME(UIStr, PuzzleTipPanel);
}

}  // namespace
