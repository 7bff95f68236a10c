/*
 * Defines the one shared skin path, empty until it is assigned.
 */
#include "SkinFolder.h"

QString g_strSkinFolder;
