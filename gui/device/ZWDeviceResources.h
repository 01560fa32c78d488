// The device pages' compiled-in pictures: the memory bar's five pictures
// (map_data.png, map_datanew.png, free.png, freenew.png, poi.png). The
// title strip (":/Resources/u31.png"), the footer strip
// (":/Resources/new_footer.png"), the row image their forms' style sheets
// name and the background (":/Resources/body.png") are shared with other
// layers and live in the kit's resources, registered here too.
//
// The pages are a static library, so the resources must be registered by
// code the program links: every page constructor calls this. Idempotent;
// GUI thread.
#pragma once

void initDeviceResources();
