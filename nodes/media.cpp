/*
 * Gives each media node its field table: the argument order is the table order, and the argument
 * count matches the class's NodeClass field count.
 */
#include "nodes/media.h"

AudioClip::AudioClip() {
  setFields(&description, &loop, &pitch, &startTime, &stopTime, &url, &duration_changed, &isActive);
}

Sound::Sound() {
  setFields(&direction, &intensity, &location, &maxBack, &maxFront, &minBack, &minFront, &priority, &source,
            &spatialize);
}

MovieTexture::MovieTexture() {
  setFields(&loop, &speed, &startTime, &stopTime, &url, &repeatS, &repeatT, &duration_changed, &isActive);
}

PixelTexture::PixelTexture() {
  setFields(&repeatS, &repeatT);
}
