// What `AENTER` does for the families of the runtime: their call slots and their shared blocks.
#pragma once

namespace zor {

/// Fills the slots through which the base and feature libraries call the runtime.
void REGBAS();

/// Gives every family's shared block its first values.
void initialise_runtime_blocks();

}  // namespace zor
