/*
 * Checks that the registry offers the controllers' fields under the names that scenes and scripts
 * use. The test registers the game components, finds each controller by its type name and searches
 * its field list for every name in a table. The camera look settings are fetched by C++ type
 * instead, and only their presence is checked.
 */
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "game/control/CameraLook.h"

using namespace eng;

namespace {

// Compares names exactly and gives null when none matches. The result points into the field list
// of `info`, so it must not outlive that list.
const FieldInfo* FindField(const TypeInfo& info, const std::string& name) {
  for (const FieldInfo& f : info.fields)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

// Scripts and scene files reach every setting and state of the controllers by the name the design gives it.
TEST(ControlFields, EveryFieldIsReachableByItsSceneName) {
  // This is a plain TEST, without the fixture whose SetUp registers the components, so it has to
  // register them itself before the first lookup.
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
    // `info` is dereferenced in the loop below, so an unknown type has to end the test here.
    ASSERT_NE(info, nullptr) << k.type;
    for (const std::string& name : k.fields) {
      const FieldInfo* f = FindField(*info, name);
      ASSERT_NE(f, nullptr) << k.type << "." << name;
      // It can be written too, as the scene editor would.
      EXPECT_TRUE(f->access || f->set) << k.type << "." << name;
    }
  }
  // EXPECT lets the loop go on after a failure, so one run reports all the names that are missing.
  for (const char* name : {"XSensitivity", "YSensitivity", "clampVerticalRotation", "MinimumX", "MaximumX", "smooth",
                           "smoothTime", "lockCursor", "m_CharacterTargetRot", "m_CameraTargetRot", "m_cursorIsLocked"})
    EXPECT_NE(FindField(Registry::Instance().Record<game::CameraLook>(), name), nullptr) << "CameraLook." << name;
}
