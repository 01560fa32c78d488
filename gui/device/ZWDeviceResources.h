// The device pages' compiled-in pictures: ":/Resources/u31.png" (the title
// strip) and ":/Resources/new_footer.png" (the footer strip), which their
// forms' style sheets name, and the memory bar's six pictures (body.png,
// map_data.png, map_datanew.png, free.png, freenew.png, poi.png).
//
// The pages are a static library, so the resources must be registered by
// code the program links: every page constructor calls this. It registers
// the kit's pictures too (the row image). Idempotent; GUI thread.
#pragma once

void initDeviceResources();
