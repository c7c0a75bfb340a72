/*
 * Hands out one shared do-nothing object per seam, built on the first call. The seam base classes
 * serve directly, since their virtual methods already have harmless default bodies.
 */
#include "state/seams.h"

namespace glim {

UsageSink& null_usage_sink() {
  static UsageSink sink;
  return sink;
}

ReviewSink& null_review_sink() {
  static ReviewSink sink;
  return sink;
}

ReminderPlanner& null_reminder_planner() {
  static ReminderPlanner planner;
  return planner;
}

SoundSettings& null_sound_settings() {
  static SoundSettings sound;
  return sound;
}

const TextSource& null_text_source() {
  static const TextSource text;
  return text;
}

const ModelBounds& null_model_bounds() {
  static const ModelBounds bounds;
  return bounds;
}

}  // namespace glim
