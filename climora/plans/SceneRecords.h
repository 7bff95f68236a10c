#pragma once

// What the plan dialogs share about scene-mode records: a zero-filled record
// for one operation, the rule for plan names (they are stored in 20 bytes
// with their terminating zero), and the step arrays of a plan by type text.

#include <climolink/AmbixApi.h>

#include <QString>

#include <memory>

// About 100 KB: always on the heap.
std::unique_ptr<tagAmbixSceneMode> NewSceneMode(const char* mode);

// A plan name holds at most this many bytes of UTF-8.
constexpr int kPlanNameBytes = 19;
bool FitsPlanName(const QString& name);
// Copies the name's UTF-8 form into a scene's name field (cut to fit).
void SetSceneName(tagAmbixSceneItem& scene, const QString& name);
// A fixed-size text field of a record, up to its first zero.
QString FieldText(const char* field, std::size_t size, bool local8Bit);
// The plan of this ID among those a "Get" read; null when there is none.
const tagAmbixSceneItem* FindScene(const tagAmbixSceneMode& mode, const QString& id);

// Step `index` (0..AMBIX_SCENE_SLOTS-1) of the array for a device type text
// ("CommLight", "LevelLight", "Curtain", "AirCondition", "AudioProcessor");
// null for any other text.
tagAmbixBaseControl* SceneStep(tagAmbixSceneItem& scene, const QByteArray& typeText, int index);
// The size of that type's step record; 0 for any other text.
std::size_t SceneStepSize(const QByteArray& typeText);
