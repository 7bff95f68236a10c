/*
 * Turns a component type code from 7 to 12 into a new control. These are not the device type codes
 * of the status records: the air conditioner is 9 here and 3 there.
 */
#include "ControlTable.h"

#include "QAirconditionerControl.h"
#include "QCentrolLightControl.h"
#include "QCurtainControl.h"
#include "QEnvironmentalDetectorControl.h"
#include "QLightControl.h"
#include "QVolumeControl.h"

QControlComWidget* MakeControl(int nType, QWidget* parent)
{
    switch (nType) {
    case 7:
        return new QCentrolLightControl(parent);
    case 8:
        return new QVolumeControl(parent);
    case 9:
        return new QAirconditionerControl(parent);
    case 10:
        return new QCurtainControl(parent);
    case 11:
        return new QEnvironmentalDetectorControl(parent);
    case 12:
        return new QLightControl(parent);
    default:
        return nullptr;
    }
}
