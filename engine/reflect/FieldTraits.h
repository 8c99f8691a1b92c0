#pragma once
// The field kinds and registration with the whole JSON reader, for code that reads or writes
// JSON itself.
#include <nlohmann/json.hpp>

#include "engine/reflect/FieldKinds.h"
#include "engine/reflect/Register.h"
