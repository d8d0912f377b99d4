#include <algorithm>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/physics/bullet_math.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/physics_world_impl.hpp"

namespace engine {

namespace {

// Solid volumes closer than this count as touching, so a resting body keeps its contact.
constexpr float kContactOffset = 0.01f;

enum class TriggerEvent { Enter, Stay, Exit };

ColliderRecord* colliderAt(const ObjectTag& tag, int part) {
  if (tag.volume != nullptr) return tag.volume;
  if (tag.body == nullptr) return nullptr;
  const auto& kids = tag.body->children;
  if (part >= 0 && static_cast<size_t>(part) < kids.size()) return kids[static_cast<size_t>(part)];
  return kids.size() == 1 ? kids.front() : nullptr;
}

struct SolidTouch {
  Collider* a = nullptr;
  Collider* b = nullptr;
  float distance = 0.0f;
  glm::vec3 point{0.0f};
  glm::vec3 normalOnA{0.0f};
  glm::vec3 velocityA{0.0f};
  glm::vec3 velocityB{0.0f};
};

glm::vec3 velocityAt(const btCollisionObject* o, const btVector3& point) {
  const btRigidBody* b = btRigidBody::upcast(o);
  if (b == nullptr) return glm::vec3(0.0f);
  return toGlm(b->getVelocityInLocalPoint(point - b->getCenterOfMassPosition()));
}

GameObject& bodyObjectOf(Collider& c) {
  Rigidbody* rb = c.attachedRigidbody();
  return rb != nullptr ? rb->gameObject() : c.gameObject();
}

// The components of the volume's object, then those of the object carrying its rigid body.
template <class Send>
void sendToSide(Collider& self, Send&& send) {
  GameObject& own = self.gameObject();
  Rigidbody* rb = self.attachedRigidbody();
  GameObject* carrier = rb != nullptr && &rb->gameObject() != &own ? &rb->gameObject() : nullptr;
  for (GameObject* o : {&own, carrier}) {
    if (o == nullptr) continue;
    const size_t count = o->components().size();
    for (size_t i = 0; i < count && i < o->components().size(); ++i) send(*o->components()[i]);
  }
}

}  // namespace

void PhysicsWorld::Impl::collectAndDispatch() {
  overlapping.clear();
  std::map<PairKey, SolidTouch> touching;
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
      const bool swap = c1->key < c0->key;
      const PairKey key = swap ? PairKey{c1->key, c0->key} : PairKey{c0->key, c1->key};
      Collider* a = swap ? c1->collider : c0->collider;
      Collider* b = swap ? c0->collider : c1->collider;
      if (trigger) {
        overlapping.push_back(OverlapPair{key, a, b});
        continue;
      }
      auto [it, fresh] = touching.try_emplace(key);
      if (!fresh && pt.getDistance() >= it->second.distance) continue;
      const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
      const glm::vec3 v0 = velocityAt(m->getBody0(), point);
      const glm::vec3 v1 = velocityAt(m->getBody1(), point);
      // Bullet's normal points from the manifold's second object towards its first.
      const glm::vec3 n = toGlm(pt.m_normalWorldOnB);
      it->second = SolidTouch{
          a, b, pt.getDistance(), toGlm(point), swap ? -n : n, swap ? v1 : v0, swap ? v0 : v1};
    }
  }

  for (const auto& [c0, c1] : dispatcher.triggerOverlaps) {
    const bool swap = c1->key < c0->key;
    overlapping.push_back(OverlapPair{swap ? PairKey{c1->key, c0->key} : PairKey{c0->key, c1->key},
                                      swap ? c1->collider : c0->collider,
                                      swap ? c0->collider : c1->collider});
  }
  // In key order, each pair once (a key names its two volumes).
  std::sort(overlapping.begin(), overlapping.end(),
            [](const OverlapPair& x, const OverlapPair& y) { return x.key < y.key; });
  overlapping.erase(
      std::unique(overlapping.begin(), overlapping.end(),
                  [](const OverlapPair& x, const OverlapPair& y) { return x.key == y.key; }),
      overlapping.end());

  struct Dispatching {
    bool& flag;
    explicit Dispatching(bool& f) : flag(f) { flag = true; }
    ~Dispatching() { flag = false; }
  } guard(dispatching);
  dispatchTriggers(overlapping);

  for (const auto& [key, touch] : touching) {
    flushDeferredExits();
    Collider& a = *touch.a;
    Collider& b = *touch.b;
    if (isDestroyed(a) || isDestroyed(b)) continue;
    const Contact seenByA{&a,
                          &b,
                          &bodyObjectOf(b),
                          b.attachedRigidbody(),
                          touch.point,
                          touch.normalOnA,
                          touch.velocityB - touch.velocityA};
    sendToSide(a, [&](Component& c) {
      if (receivesCallbacks(c)) sendContactStay(c, seenByA);
    });
    if (isDestroyed(a) || isDestroyed(b)) continue;
    const Contact seenByB{&b,
                          &a,
                          &bodyObjectOf(a),
                          a.attachedRigidbody(),
                          touch.point,
                          -touch.normalOnA,
                          touch.velocityA - touch.velocityB};
    sendToSide(b, [&](Component& c) {
      if (receivesCallbacks(c)) sendContactStay(c, seenByB);
    });
  }
  flushDeferredExits();
}

void PhysicsWorld::Impl::dispatchTriggers(const std::vector<OverlapPair>& overlapping) {
  std::vector<std::pair<PairKey, TriggerEvent>> events;
  auto was = triggerPairs.begin();
  auto now = overlapping.begin();
  while (was != triggerPairs.end() || now != overlapping.end()) {
    if (now == overlapping.end() || (was != triggerPairs.end() && was->first < now->key)) {
      events.emplace_back(was->first, TriggerEvent::Exit);
      ++was;
    } else if (was == triggerPairs.end() || now->key < was->first) {
      events.emplace_back(now->key, TriggerEvent::Enter);
      ++now;
    } else {
      events.emplace_back(now->key, TriggerEvent::Stay);
      ++was;
      ++now;
    }
  }
  for (const OverlapPair& o : overlapping) triggerPairs.try_emplace(o.key, TriggerPair{o.a, o.b});

  // Callbacks may destroy volumes, which ends their pairs at once (colliderDestroyed): every
  // step below looks its pair up again.
  for (const auto& [key, event] : events) {
    flushDeferredExits();
    auto it = triggerPairs.find(key);
    if (it == triggerPairs.end()) continue;
    Collider* a = it->second.a;
    Collider* b = it->second.b;
    switch (event) {
      case TriggerEvent::Enter:
        it->second.toldA = true;
        sendToSide(*a, [&](Component& c) {
          if (receivesCallbacks(c)) sendTriggerEnter(c, *b);
        });
        it = triggerPairs.find(key);
        if (it == triggerPairs.end()) break;
        it->second.toldB = true;
        sendToSide(*b, [&](Component& c) {
          if (receivesCallbacks(c)) sendTriggerEnter(c, *a);
        });
        break;
      case TriggerEvent::Stay:
        sendToSide(*a, [&](Component& c) {
          if (receivesCallbacks(c)) sendTriggerStay(c, *b);
        });
        if (triggerPairs.find(key) == triggerPairs.end()) break;
        sendToSide(*b, [&](Component& c) {
          if (receivesCallbacks(c)) sendTriggerStay(c, *a);
        });
        break;
      case TriggerEvent::Exit: {
        const TriggerPair pair = it->second;
        triggerPairs.erase(it);
        if (pair.toldA) {
          sendToSide(*a, [&](Component& c) {
            if (receivesCallbacks(c)) sendTriggerExit(c, *b);
          });
        }
        if (pair.toldB) {
          sendToSide(*b, [&](Component& c) {
            if (receivesCallbacks(c)) sendTriggerExit(c, *a);
          });
        }
        break;
      }
    }
  }
  flushDeferredExits();
}

void PhysicsWorld::Impl::colliderDestroyed(Collider& gone) {
  // The destroyed volume's memory goes when the world sweeps at the end of the frame, so the other
  // side hears of the end of the overlap now rather than at the next step (or, while a step's
  // callbacks are being delivered, as soon as the current delivery is complete).
  std::vector<std::pair<Collider*, Collider*>> ended;
  for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
    const TriggerPair& p = it->second;
    if (p.a == &gone || p.b == &gone) {
      if (p.a == &gone && p.toldB) ended.emplace_back(p.b, p.a);
      if (p.b == &gone && p.toldA) ended.emplace_back(p.a, p.b);
      it = triggerPairs.erase(it);
    } else {
      ++it;
    }
  }
  if (dispatching) {
    deferredExits.insert(deferredExits.end(), ended.begin(), ended.end());
    return;
  }
  for (auto [survivor, other] : ended) sendExit(*survivor, *other);
}

void PhysicsWorld::Impl::sendExit(Collider& survivor, Collider& gone) {
  if (isDestroyed(survivor)) return;
  sendToSide(survivor, [&](Component& c) {
    if (receivesCallbacks(c)) sendTriggerExit(c, gone);
  });
}

void PhysicsWorld::Impl::flushDeferredExits() {
  while (!deferredExits.empty()) {
    std::vector<std::pair<Collider*, Collider*>> batch;
    batch.swap(deferredExits);
    for (auto [survivor, gone] : batch) sendExit(*survivor, *gone);
  }
}

}  // namespace engine
