#include <string>
#include <vector>

#include "ControlFixture.h"
#include "game/control/CameraLook.h"

using namespace eng;

namespace {

std::vector<std::string> FieldNames(const TypeInfo& info) {
  std::vector<std::string> out;
  for (const FieldInfo& f : info.fields) out.push_back(f.name);
  return out;
}

}  // namespace

// Scripts and scene files reach every setting and state of the controllers by its name, in declared order.
TEST(ControlFields, EveryFieldIsReachableByItsSceneName) {
  game::RegisterGameComponents();
  struct Case {
    const char* type;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"PlayerController",
       {"playerBody",
        "isRunning",
        "m_IsWalking",
        "m_WalkSpeed",
        "m_RunSpeed",
        "m_RunstepLenghten",
        "m_JumpSpeed",
        "m_StickToGroundForce",
        "m_GravityMultiplier",
        "m_MouseLook",
        "m_UseFovKick",
        "m_FovKick",
        "m_UseHeadBob",
        "m_HeadBob",
        "m_JumpBob",
        "m_StepInterval",
        "m_FootstepSounds",
        "m_JumpSound",
        "m_LandSound",
        "_joystick",
        "m_ViewCamera",
        "m_JumpLatched",
        "m_MoveInput",
        "m_MoveVelocity",
        "m_Capsule",
        "m_LastMoveFlags",
        "m_WasGrounded",
        "m_CameraRestPosition",
        "m_StepProgress",
        "m_NextStepAt",
        "m_InJump",
        "m_Audio",
        "m_Pitch",
        "jumpButton"}},
      {"FirstPersonExample",
       {"bodyTransform", "viewTransform", "capsule", "pitch", "jumpPending", "cubeProjectile", "fireTimer", "canFire"}},
      {"CamRotat", {"Speed", "TargetPos"}},
      {"RotateCamera", {"RotationSpeed", "OriginTransform"}},
  };
  for (const Case& k : cases) {
    const TypeInfo* info = Registry::Instance().Find(k.type);
    ASSERT_NE(info, nullptr) << k.type;
    EXPECT_EQ(FieldNames(*info), k.fields) << k.type;
    // Every one of them can be written too, as the scene editor would.
    for (const FieldInfo& f : info->fields) EXPECT_TRUE(f.access || f.set) << k.type << "." << f.name;
  }
  EXPECT_EQ(FieldNames(Registry::Instance().Record<game::CameraLook>()),
            (std::vector<std::string>{"XSensitivity", "YSensitivity", "clampVerticalRotation", "MinimumX", "MaximumX",
                                      "smooth", "smoothTime", "lockCursor", "m_CharacterTargetRot", "m_CameraTargetRot",
                                      "m_cursorIsLocked"}));
}
