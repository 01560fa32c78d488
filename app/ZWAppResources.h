// The main program's compiled-in pictures (":/Resources/..."): splash, window
// background, tray icon, device pictures and the column's background.
//
// The program's code is a static library, so the resources are registered by
// this call; the main window and the main function make it first.
// Idempotent; also registers the GUI kit's pictures.
#pragma once

void initAppResources();
