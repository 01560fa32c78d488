// The GUI kit's compiled-in pictures (":/Resources/...").
//
// The kit is a static library, so its resources must be registered by code
// that the program links. Every kit class that draws a picture calls this;
// other code that loads a kit picture itself calls it first. Idempotent.
#pragma once

void initKitResources();
