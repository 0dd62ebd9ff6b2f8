// The record server tests' throw-away PostgreSQL server, shared with the end-to-end tests
// that run kelmos in LAN mode.
#include "store/pg_test_server.cpp"
