// The virtual resolution the full-screen pixelate pass draws the camera image at.
#pragma once

struct BlurSettings {
  float horizontalResolution = 320;
  float verticalResolution = 180;
};
