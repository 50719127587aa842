#pragma once

// Download: the mix-in of objects that fetch a URL a piece at a time (a scene
// opened by URL, an image texture, a texture effect, an avatar). Queued objects
// are stepped by the frame routine, the head of the queue only.

class String;

class Download {
 public:
  virtual ~Download();

  // Reads one piece of the transfer; true once the object is finished and can
  // leave the queue.
  virtual bool downloadStep();

  // Appends the object's URL up to and including its last '/' (nothing for
  // objects without one).
  virtual void baseUrl(String& out);
};
