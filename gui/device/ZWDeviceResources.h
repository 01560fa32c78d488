// The device pages' compiled-in pictures: the memory bar's six pictures
// (body.png, map_data.png, map_datanew.png, free.png, freenew.png,
// poi.png). The title strip (":/Resources/u31.png"), the footer strip
// (":/Resources/new_footer.png") and the row image their forms' style
// sheets name are shared with the address-book page and live in the kit's
// resources, registered here too.
//
// The pages are a static library, so the resources must be registered by
// code the program links: every page constructor calls this. Idempotent;
// GUI thread.
#pragma once

void initDeviceResources();
