/*
 * Checks how signal connections live and die: with their owner, by id, or together with the signal
 * itself. Handlers record their calls in vectors or counters, and the tests change connections,
 * owners or the signal in the middle of an emission, then compare who was called. A null owner
 * ties a connection to no object's lifetime.
 */
#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Listener : eng::Trackable {
  std::vector<int> got;
};

TEST(Signal, ConnectionEndsWithItsOwner) {
  eng::Signal<int> sig;
  std::vector<int> global;
  sig.connect(nullptr, [&](int v) { global.push_back(v); });
  auto l = std::make_unique<Listener>();
  // The lambda captures the raw pointer, so it does not keep the listener alive. Only the owner
  // argument lets the signal know when to drop the connection.
  sig.connect(l.get(), [p = l.get()](int v) { p->got.push_back(v); });
  EXPECT_EQ(sig.connection_count(), 2u);
  sig.emit(1);
  EXPECT_EQ(l->got, std::vector<int>{1});
  l.reset();
  // The count falls as soon as the owner is gone, without waiting for another emission.
  EXPECT_EQ(sig.connection_count(), 1u);
  sig.emit(2);  // would touch freed memory if the dead owner were called
  EXPECT_EQ(global, (std::vector<int>{1, 2}));
}

TEST(Signal, OwnerFreedDuringEmissionIsNotCalledAfterwards) {
  eng::Signal<> sig;
  auto victim = std::make_unique<Listener>();
  std::vector<std::string> order;
  sig.connect(nullptr, [&] {
    order.push_back("killer");
    victim.reset();
  });
  // Taken before emitting, because victim itself is null once the first handler has run.
  Listener* raw = victim.get();
  sig.connect(victim.get(), [&order, raw] {
    order.push_back("victim");
    raw->got.push_back(1);
  });
  sig.emit();
  EXPECT_EQ(order, std::vector<std::string>{"killer"});
  EXPECT_EQ(sig.connection_count(), 1u);
}

TEST(Signal, ManyConnectionsKeepOrderAndOwnerChecks) {
  // More connections than fit the emitter's inline copy.
  eng::Signal<int> sig;
  std::vector<std::unique_ptr<Listener>> owners;
  std::vector<int> order;
  for (int i = 0; i < 12; ++i) owners.push_back(std::make_unique<Listener>());
  for (int i = 0; i < 12; ++i)
    sig.connect(owners[i].get(), [&, i](int) {
      order.push_back(i);
      // Owner 11 dies while handler 3 runs, so handlers 0 to 10 are called and 11 connections
      // remain.
      if (i == 3) owners[11].reset();  // the last one dies mid-emission
    });
  sig.emit(0);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(sig.connection_count(), 11u);
}

TEST(Signal, HandlersMayChangeConnectionsWhileEmitting) {
  eng::Signal<int> sig;
  std::vector<std::string> order;
  // Declared before the first handler, which captures it by reference; the id is filled in below,
  // before anything is emitted.
  int second = 0;
  sig.connect(nullptr, [&](int) {
    order.push_back("a");
    sig.disconnect(second);  // b was in the copy but is gone now: not called
    sig.connect(nullptr, [&](int) { order.push_back("new"); });  // not in this emission
  });
  second = sig.connect(nullptr, [&](int) { order.push_back("b"); });
  sig.emit(0);
  EXPECT_EQ(order, std::vector<std::string>{"a"});
  order.clear();
  sig.emit(0);
  // The second emission calls the "new" handler added during the first. Handler "a" adds another
  // one now, which again has to wait its turn.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "new"}));
}

TEST(Signal, SignalDestroyedByItsOwnHandler) {
  auto sig = std::make_unique<eng::Signal<>>();
  int calls = 0;
  sig->connect(nullptr, [&] {
    ++calls;
    // This destroys the signal and its connections while emit is still running, so emit must not
    // touch the signal afterwards. The second handler is never called.
    sig.reset();
  });
  sig->connect(nullptr, [&] { ++calls; });
  sig->emit();
  EXPECT_EQ(calls, 1);
}

TEST(Signal, ArgumentsAndDisconnect) {
  eng::Signal<const std::string&, int> sig;
  std::string seen;
  const int id =
      sig.connect(nullptr, [&](const std::string& s, int n) { seen += s + std::to_string(n); });
  sig.emit("x", 3);
  sig.disconnect(id);
  sig.disconnect(id);  // twice is harmless
  sig.disconnect(12345);
  sig.emit("y", 4);
  EXPECT_EQ(seen, "x3");
  EXPECT_EQ(sig.connection_count(), 0u);
}

TEST(Signal, CopiesStartEmpty) {
  Listener a;
  eng::Signal<int> sig;
  sig.connect(&a, [](int) {});
  eng::Signal<int> copy = sig;
  EXPECT_EQ(copy.connection_count(), 0u);
  Listener b = a;  // a copied owner does not keep a's connections alive
  EXPECT_EQ(sig.connection_count(), 1u);
}

}  // namespace
