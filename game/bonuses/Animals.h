#pragma once

namespace kuji {

// Which companion an animal is; it only picks the animal's sounds.
enum class Animals { Bear = 0, Dog = 1, Turkey = 2 };

}  // namespace kuji
