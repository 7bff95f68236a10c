#pragma once
// For unattended test runs only: when VELMORA_TEST_MESSAGEBOX_LOG names a file, every
// message box is written there (title and text, one line) and answered with OK instead
// of waiting for an operator. Nothing is installed when the variable is unset.
void InstallTestMessageBoxCapture();
