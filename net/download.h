#pragma once

// Download: the mix-in of nodes that fetch a URL a block at a time (a scene
// opened by URL, an image texture, a texture effect, an avatar). Queued nodes
// are stepped by the frame routine, oldest first.

class Download {
 public:
  virtual ~Download();

  // One step of the transfer; true once the transfer has ended.
  virtual bool downloadStep();

  // Runs when the transfer has ended.
  virtual void downloadCompleted();
};
