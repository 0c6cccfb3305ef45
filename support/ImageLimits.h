#pragma once
// The memory one decoded picture may take. Qt's image readers keep a single limit for
// the whole process, so every unit that decodes pictures sets this same value; a
// picture over it is refused, never allocated.

inline constexpr int ImageAllocationLimitMiB = 128;
