// The windows of the page composed into one picture: each layer is a window's framebuffer
// enlarged by a whole scale at a device position, drawn bottom first. Plain memory, so the
// browser backend and the tests share it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

class Canvas {
 public:
  struct Layer {
    const void* key = nullptr;
    int x = 0, y = 0;  // device position of the framebuffer's top-left pixel
    int scale = 1;
    bool shown = false;
    // The framebuffer: width x height pixels 0x00RRGGBB, refreshed by the owner before a compose.
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    // A caption bar of this many device rows above the framebuffer (no window manager draws
    // one in a page): width * scale pixels a row, 0x00RRGGBB.
    int caption = 0;
    const uint32_t* captionPixels = nullptr;
  };

  static constexpr uint32_t kBackground = 0x1E2A2E;

  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint32_t>& Pixels() const { return frame_; }

  // A new layer goes on top.
  Layer& Add(const void* key);
  void Remove(const void* key);
  Layer* Find(const void* key);
  void Raise(const void* key);
  const std::vector<Layer>& Layers() const { return layers_; }  // bottom first

  // Composes the device rectangle r again from every shown layer; it joins the area to flush.
  void Compose(const RECT& r);
  // The device rectangle of a layer on the canvas, its caption bar included.
  static RECT Bounds(const Layer& l);
  // The topmost shown layer under device point (x, y), or null.
  const Layer* LayerAt(int x, int y) const;

  // The composed area not yet shown; empty when there is none. Taking it clears it.
  bool TakeDirty(RECT* r);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> frame_;
  std::vector<Layer> layers_;
  bool dirty_ = false;
  RECT dirtyRect_{};
};
