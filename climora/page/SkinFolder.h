#pragma once

#include <QString>

// The current skin's folder ("./Skin/<skin>", relative to the application
// directory), the base of every picture path of the module; set by the
// room-equipment page when it is built.
extern QString g_strSkinFolder;
