// The set-up every wall test program shares: the application directory (where
// the skin lies) as working directory and kit path, and a settings file of the
// test's own in that skin.
#pragma once

#include <QString>

namespace WallTest {

void UseAppDirectory(const QString& settingsFile, const QString& skin);

} // namespace WallTest
