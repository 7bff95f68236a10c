/*
 * Builds, fills and searches the fixed-size records that carry plans to and from a controller. A
 * request starts zero-filled from NewSceneMode, gets its name through SetSceneName, and its steps
 * are reached by type text with SceneStep and measured with SceneStepSize. In a record filled by
 * an answer, FindScene picks a plan by comparing ID fields decoded by FieldText.
 */
#include "SceneRecords.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

std::unique_ptr<tagAmbixSceneMode> NewSceneMode(const char* mode)
{
    auto record = std::make_unique<tagAmbixSceneMode>();
    // Zeroed before Mode is set, as the memset would wipe it.
    std::memset(record.get(), 0, sizeof *record);
    record->Mode = mode;
    return record;
}

bool FitsPlanName(const QString& name)
{
    // Counts bytes, not characters: seven three-byte characters make 21 bytes and do not fit.
    return name.toUtf8().size() <= kPlanNameBytes;
}

void SetSceneName(tagAmbixSceneItem& scene, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    std::memset(scene.Name, 0, sizeof scene.Name);
    // Stops one byte short of the field, so the last zero from the memset ends even a cut name.
    std::memcpy(scene.Name, utf8.constData(), std::min<std::size_t>(utf8.size(), sizeof scene.Name - 1));
}

QString FieldText(const char* field, std::size_t size, bool local8Bit)
{
    // A field filled to its end without a zero is read up to `size` and no further.
    const int length = static_cast<int>(strnlen(field, size));
    return local8Bit ? QString::fromLocal8Bit(field, length) : QString::fromUtf8(field, length);
}

namespace {

// Takes the array with its length, so a step array of another length does not compile and
// SceneStep's one range check covers each type.
template <class Record>
tagAmbixBaseControl* Step(Record (&steps)[AMBIX_SCENE_SLOTS], int index)
{
    return reinterpret_cast<tagAmbixBaseControl*>(&steps[index]);
}

} // namespace

tagAmbixBaseControl* SceneStep(tagAmbixSceneItem& scene, const QByteArray& typeText, int index)
{
    if (index < 0 || index >= AMBIX_SCENE_SLOTS)
        return nullptr;
    if (typeText == "CommLight")
        return Step(scene.CommLight, index);
    if (typeText == "LevelLight")
        return Step(scene.LevelLight, index);
    if (typeText == "Curtain")
        return Step(scene.Curtain, index);
    if (typeText == "AirCondition")
        return Step(scene.AirCondition, index);
    if (typeText == "AudioProcessor")
        return Step(scene.AudioProcessor, index);
    return nullptr;
}

// Knows the same type texts as SceneStep; a type added to one must be added to the other.
std::size_t SceneStepSize(const QByteArray& typeText)
{
    if (typeText == "CommLight")
        return sizeof(ControlOrdinaryLamp);
    if (typeText == "LevelLight")
        return sizeof(ControlDimmingLamp);
    if (typeText == "Curtain")
        return sizeof(ControlCurtains);
    if (typeText == "AirCondition")
        return sizeof(ControlAirConditioning);
    if (typeText == "AudioProcessor")
        return sizeof(ControlBGM);
    return 0;
}

const tagAmbixSceneItem* FindScene(const tagAmbixSceneMode& mode, const QString& id)
{
    // Count is held to the array: -1 searches nothing, and a number above AMBIX_MAX_SCENES
    // searches only the slots there are.
    const int count = std::min<int>(std::max<int>(mode.Count, 0), AMBIX_MAX_SCENES);
    for (int i = 0; i < count; ++i)
        if (FieldText(mode.Scenes[i].ID, sizeof mode.Scenes[i].ID, false) == id)
            return &mode.Scenes[i];
    return nullptr;
}
