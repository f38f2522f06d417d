// The planted tree's framework header.
#pragma once
