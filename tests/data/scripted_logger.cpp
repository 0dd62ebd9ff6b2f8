// The scripted logger of the command tests, built into this folder's tests as well: the
// download tests play the logger side of their exchanges with it.
#include "../commands/scripted_logger.cpp"
