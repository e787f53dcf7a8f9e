#pragma once
// The window's font: the Open Sans files embedded under
// "qrc:/Resources/fonts/" become the application's font. Call after the
// QGuiApplication exists and before the window is loaded.
void installWindowFonts();
