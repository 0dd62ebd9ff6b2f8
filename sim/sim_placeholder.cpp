// Replaced by the simulator's sources.
namespace kelmos::sim {}
