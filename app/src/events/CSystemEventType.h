#pragma once
// System events the program reacts to.

enum class CSystemEventType { DisplayChange = 0 };
