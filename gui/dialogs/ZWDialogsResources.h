// The dialogs' compiled-in pictures (":/Resources/...") and, with them, the
// kit's.
//
// The dialogs are a static library, so their resources must be registered by
// code that the program links. Every dialog that uses a picture calls this
// before its form is built. Idempotent.
#pragma once

void initDialogsResources();
