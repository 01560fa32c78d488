// The device pages' compiled-in pictures: the title strip
// (":/Resources/u31.png") and the footer strip (":/Resources/new_footer.png")
// that their forms' style sheets name, and the row image. They are shared
// with the address-book page and so live in the kit's resources.
//
// The pages are a static library, so the resources must be registered by
// code the program links: every page constructor calls this. Idempotent;
// GUI thread.
#pragma once

void initDeviceResources();
