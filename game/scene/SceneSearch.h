// Finding entities of the live scenes by tag, for the scene behaviours.
#pragma once

#include <string_view>

namespace mf {

class Entity;
class World;

/// The first entity active in the hierarchy with tag `tag`, in scene order, or null.
[[nodiscard]] Entity* FindWithTag(const World& world, std::string_view tag);

}  // namespace mf
