#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/physics/bullet_math.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/physics_world_impl.hpp"

namespace engine {

namespace {

// Solid volumes closer than this count as touching, so a resting body keeps its contact.
constexpr float kContactOffset = 0.01f;

ColliderRecord* colliderAt(const ObjectTag& tag, int part) {
  if (tag.volume != nullptr) return tag.volume;
  if (tag.body == nullptr) return nullptr;
  const auto& kids = tag.body->children;
  if (part >= 0 && static_cast<size_t>(part) < kids.size()) return kids[static_cast<size_t>(part)];
  return kids.size() == 1 ? kids.front() : nullptr;
}

glm::vec3 velocityAt(const btCollisionObject* o, const btVector3& point) {
  const btRigidBody* b = btRigidBody::upcast(o);
  if (b == nullptr) return glm::vec3(0.0f);
  return toGlm(b->getVelocityInLocalPoint(point - b->getCenterOfMassPosition()));
}

GameObject& bodyObjectOf(Collider& c) {
  Rigidbody* rb = c.attachedRigidbody();
  return rb != nullptr ? rb->gameObject() : c.gameObject();
}

// The components the object had when the delivery began, while they are still there.
template <class Send>
void sendToObject(GameObject& o, Send& send) {
  const size_t count = o.components().size();
  for (size_t i = 0; i < count && i < o.components().size(); ++i) send(*o.components()[i]);
}

// The components of the volume's object, then those of the object carrying its rigid body.
template <class Send>
void sendToSide(Collider& self, Send&& send) {
  GameObject& own = self.gameObject();
  Rigidbody* rb = self.attachedRigidbody();
  GameObject* carrier = rb != nullptr && &rb->gameObject() != &own ? &rb->gameObject() : nullptr;
  sendToObject(own, send);
  if (carrier != nullptr) sendToObject(*carrier, send);
}

// A reused vector lent to one step at a time, so that a step run from inside one of its callbacks
// finds it empty and grows its own. The larger of the two goes back.
template <class T>
struct Borrowed {
  std::vector<T>& home;
  std::vector<T> items;
  explicit Borrowed(std::vector<T>& h) : home(h), items(std::move(h)) { items.clear(); }
  ~Borrowed() {
    items.clear();
    if (items.capacity() > home.capacity()) home = std::move(items);
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
};

// The pair of two volumes, the one earlier in scene order first.
OverlapPair pairOf(ColliderRecord& c0, ColliderRecord& c1) {
  const bool swap = c1.rank < c0.rank;
  ColliderRecord& a = swap ? c1 : c0;
  ColliderRecord& b = swap ? c0 : c1;
  return OverlapPair{uint64_t{a.rank} << 32 | b.rank, &a, &b};
}

// The touching points of a step in key order, then in the order found; each pair keeps its
// closest point, the first found of equally close ones.
void keepClosestPoints(std::vector<SolidTouch>& touch) {
  std::sort(touch.begin(), touch.end(), [](const SolidTouch& x, const SolidTouch& y) {
    return x.order != y.order ? x.order < y.order : x.found < y.found;
  });
  auto kept = touch.begin();
  for (auto it = touch.begin(); it != touch.end(); ++it) {
    if (it != touch.begin() && it->order == kept->order) {
      if (!(it->distance >= kept->distance)) *kept = *it;
    } else if (it != touch.begin()) {
      *++kept = *it;
    }
  }
  if (!touch.empty()) touch.erase(kept + 1, touch.end());
}

}  // namespace

// A class that leaves a hook empty is not called for it again.
void PhysicsWorld::sendTriggerEnter(Component& c, Collider& other) {
  if (!c.hasHook(Component::kHookTriggerEnter) || !receivesCallbacks(c)) return;
  c.world().callHook(c, "onTriggerEnter", [&] { c.onTriggerEnter(other); });
}
void PhysicsWorld::sendTriggerStay(Component& c, Collider& other) {
  if (!c.hasHook(Component::kHookTriggerStay) || !receivesCallbacks(c)) return;
  c.world().callHook(c, "onTriggerStay", [&] { c.onTriggerStay(other); });
}
void PhysicsWorld::sendTriggerExit(Component& c, Collider& other) {
  if (!c.hasHook(Component::kHookTriggerExit) || !receivesCallbacks(c)) return;
  c.world().callHook(c, "onTriggerExit", [&] { c.onTriggerExit(other); });
}
void PhysicsWorld::sendContactStay(Component& c, const Contact& contact) {
  if (!c.hasHook(Component::kHookContactStay) || !receivesCallbacks(c)) return;
  c.world().callHook(c, "onContactStay", [&] { c.onContactStay(contact); });
}

// Skipped while no component on that side has the hook: nothing would hear it. A walk that
// changed the structure on the way notes nothing.
template <class Send>
void PhysicsWorld::sendToListeners(Collider& self, unsigned hook, Send&& send) {
  Collider::QuietHooks& quiet = self.quiet_;
  const unsigned long revision = self.world().structureRevision();
  if (quiet.at == revision && (quiet.hooks & hook) != 0) return;
  bool heard = false;
  sendToSide(self, [&](Component& c) {
    send(c);
    heard = heard || c.hasHook(hook);
  });
  if (self.world().structureRevision() != revision) return;
  if (quiet.at != revision) quiet = {0, revision};
  quiet.hooks = heard ? quiet.hooks & ~hook : quiet.hooks | hook;
}

void PhysicsWorld::Impl::collectAndDispatch() {
  if (ranksStale) {
    byRank.clear();
    for (ColliderRecord& c : colliders) {
      c.rank = static_cast<uint32_t>(byRank.size());
      byRank.push_back(&c);
    }
    ranksStale = false;
  }
  Borrowed<uint64_t> orders(overlapOrders);
  Borrowed<OverlapPair> overlaps(overlapping);
  Borrowed<SolidTouch> touches(touching);
  std::vector<OverlapPair>& over = overlaps.items;
  std::vector<SolidTouch>& touch = touches.items;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const ObjectTag& t0 = tagOf(m->getBody0());
    const ObjectTag& t1 = tagOf(m->getBody1());
    const bool trigger = t0.trigger || t1.trigger;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      ColliderRecord* c0 = colliderAt(t0, pt.m_index0);
      ColliderRecord* c1 = colliderAt(t1, pt.m_index1);
      if (c0 == nullptr || c1 == nullptr) continue;
      const OverlapPair pair = pairOf(*c0, *c1);
      if (trigger) {
        orders.items.push_back(pair.order);
        continue;
      }
      const bool swap = pair.a != c0;
      const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
      const glm::vec3 v0 = velocityAt(m->getBody0(), point);
      const glm::vec3 v1 = velocityAt(m->getBody1(), point);
      // Bullet's normal points from the manifold's second object towards its first.
      const glm::vec3 n = toGlm(pt.m_normalWorldOnB);
      touch.push_back(SolidTouch{pair.key(), pair.order, pair.a->collider, pair.b->collider,
                                 touch.size(), pt.getDistance(), toGlm(point), swap ? -n : n,
                                 swap ? v1 : v0, swap ? v0 : v1});
    }
  }
  keepClosestPoints(touch);

  for (const auto& [c0, c1] : dispatcher.triggerOverlaps)
    orders.items.push_back(pairOf(*c0, *c1).order);
  // In key order, each pair once.
  std::sort(orders.items.begin(), orders.items.end());
  orders.items.erase(std::unique(orders.items.begin(), orders.items.end()), orders.items.end());
  for (const uint64_t order : orders.items) {
    over.push_back(OverlapPair{order, byRank[order >> 32],
                               byRank[order & std::numeric_limits<uint32_t>::max()]});
  }

  struct Dispatching {
    bool& flag;
    explicit Dispatching(bool& f) : flag(f) { flag = true; }
    ~Dispatching() { flag = false; }
  } guard(dispatching);
  dispatchTriggers(over);

  for (const SolidTouch& t : touch) {
    flushDeferredExits();
    Collider& a = *t.a;
    Collider& b = *t.b;
    if (isDestroyed(a) || isDestroyed(b)) continue;
    const Contact seenByA{&a,      &b,          &bodyObjectOf(b),         b.attachedRigidbody(),
                          t.point, t.normalOnA, t.velocityB - t.velocityA};
    sendToSide(a, [&](Component& c) { sendContactStay(c, seenByA); });
    if (isDestroyed(a) || isDestroyed(b)) continue;
    const Contact seenByB{&b,      &a,           &bodyObjectOf(a),         a.attachedRigidbody(),
                          t.point, -t.normalOnA, t.velocityA - t.velocityB};
    sendToSide(b, [&](Component& c) { sendContactStay(c, seenByB); });
  }
  flushDeferredExits();
}

// The pair a step's callbacks are for, while it lasts: where it stood, unless the list was
// rebuilt since (by a step run from inside a callback).
TriggerPair* PhysicsWorld::Impl::livePair(const TriggerStep& step, unsigned long listed) {
  TriggerPair* pair = listed == pairsListed ? &triggerPairs[step.at] : findPair(step.key);
  return pair != nullptr && !pair->ended ? pair : nullptr;
}

void PhysicsWorld::Impl::dispatchTriggers(const std::vector<OverlapPair>& overlapping) {
  // The pairs of the last step against this step's, both in key order: a pair only in the first
  // ends, one only in the second begins, one in both stays. Pairs whose volume was destroyed since
  // have already ended.
  Borrowed<TriggerStep> stepping(triggerSteps);
  Borrowed<TriggerPair> merging(mergedPairs);
  std::vector<TriggerStep>& steps = stepping.items;
  std::vector<TriggerPair>& merged = merging.items;
  merged.reserve(triggerPairs.size() + overlapping.size());
  auto was = triggerPairs.begin();
  auto now = overlapping.begin();
  while (was != triggerPairs.end() || now != overlapping.end()) {
    if (was != triggerPairs.end() && was->ended) {
      ++was;
      continue;
    }
    const bool before =
        now == overlapping.end() || (was != triggerPairs.end() && was->key < now->key());
    if (before) {
      steps.push_back(TriggerStep{was->key, TriggerEvent::Exit, merged.size()});
      merged.push_back(*was++);
    } else if (was == triggerPairs.end() || now->key() < was->key) {
      steps.push_back(TriggerStep{now->key(), TriggerEvent::Enter, merged.size()});
      merged.push_back(TriggerPair{now->key(), now->a->collider, now->b->collider});
      ++now;
    } else {
      steps.push_back(TriggerStep{was->key, TriggerEvent::Stay, merged.size()});
      merged.push_back(*was++);
      ++now;
    }
  }
  triggerPairs.swap(merged);
  const unsigned long listed = ++pairsListed;

  // Callbacks may destroy volumes, which ends their pairs at once (colliderDestroyed): every
  // step below looks its pair up again.
  for (const TriggerStep& step : steps) {
    flushDeferredExits();
    TriggerPair* pair = livePair(step, listed);
    if (pair == nullptr) continue;
    Collider* a = pair->a;
    Collider* b = pair->b;
    switch (step.event) {
      case TriggerEvent::Enter:
        pair->toldA = true;
        sendToListeners(*a, Component::kHookTriggerEnter,
                        [&](Component& c) { sendTriggerEnter(c, *b); });
        pair = livePair(step, listed);
        if (pair == nullptr) break;
        pair->toldB = true;
        sendToListeners(*b, Component::kHookTriggerEnter,
                        [&](Component& c) { sendTriggerEnter(c, *a); });
        break;
      case TriggerEvent::Stay:
        sendToListeners(*a, Component::kHookTriggerStay,
                        [&](Component& c) { sendTriggerStay(c, *b); });
        if (livePair(step, listed) == nullptr) break;
        sendToListeners(*b, Component::kHookTriggerStay,
                        [&](Component& c) { sendTriggerStay(c, *a); });
        break;
      case TriggerEvent::Exit: {
        pair->ended = true;
        const TriggerPair ended = *pair;
        if (ended.toldA) {
          sendToListeners(*a, Component::kHookTriggerExit,
                          [&](Component& c) { sendTriggerExit(c, *b); });
        }
        if (ended.toldB) {
          sendToListeners(*b, Component::kHookTriggerExit,
                          [&](Component& c) { sendTriggerExit(c, *a); });
        }
        break;
      }
    }
  }
  flushDeferredExits();
  dropEndedPairs();
}

TriggerPair* PhysicsWorld::Impl::findPair(const PairKey& key) {
  auto it = std::lower_bound(triggerPairs.begin(), triggerPairs.end(), key,
                             [](const TriggerPair& p, const PairKey& k) { return p.key < k; });
  return it != triggerPairs.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::Impl::dropEndedPairs() {
  std::erase_if(triggerPairs, [](const TriggerPair& p) { return p.ended; });
  ++pairsListed;
}

void PhysicsWorld::Impl::colliderDestroyed(Collider& gone) {
  // The destroyed volume's memory goes when the world sweeps at the end of the frame, so the other
  // side hears of the end of the overlap now rather than at the next step (or, while a step's
  // callbacks are being delivered, as soon as the current delivery is complete).
  std::vector<std::pair<Collider*, Collider*>> ended;
  for (TriggerPair& p : triggerPairs) {
    if (p.ended || (p.a != &gone && p.b != &gone)) continue;
    if (p.a == &gone && p.toldB) ended.emplace_back(p.b, p.a);
    if (p.b == &gone && p.toldA) ended.emplace_back(p.a, p.b);
    p.ended = true;
  }
  if (dispatching) {
    deferredExits.insert(deferredExits.end(), ended.begin(), ended.end());
    return;
  }
  dropEndedPairs();
  for (auto [survivor, other] : ended) sendExit(*survivor, *other);
}

void PhysicsWorld::Impl::sendExit(Collider& survivor, Collider& gone) {
  if (isDestroyed(survivor)) return;
  sendToListeners(survivor, Component::kHookTriggerExit,
                  [&](Component& c) { sendTriggerExit(c, gone); });
}

void PhysicsWorld::Impl::sendDeferredExits() {
  while (!deferredExits.empty()) {
    std::vector<std::pair<Collider*, Collider*>> batch;
    batch.swap(deferredExits);
    for (auto [survivor, gone] : batch) sendExit(*survivor, *gone);
  }
}

}  // namespace engine
