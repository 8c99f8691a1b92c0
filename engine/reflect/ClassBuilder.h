#pragma once
// Registration with the whole JSON reader, as class headers included it before
// engine/reflect/Reflect.h (light, for headers) and engine/reflect/Register.h (for REGISTER).
#include <nlohmann/json.hpp>

#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Register.h"
