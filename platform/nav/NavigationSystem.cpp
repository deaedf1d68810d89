/*
 * Ties the agents to the movers that walk them, either the crowd or the path followers, both made
 * on one mesh. A rebuild drops the old mesh, gathers geometry, creates both movers and joins the
 * registered agents. Each frame then pushes changed parameters and outside moves to the movers,
 * steps them, copies the poses back to the transforms and finally checks the reach watches. An
 * agent's `crowdId_` is negative while no mover holds it, and its `sent_` tells which mover the id
 * belongs to.
 */
#include "platform/nav/NavigationSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"

namespace mf {
namespace {

constexpr float kMovedByCode = 1e-3f;  // world units; a bigger jump than the last write is a warp

}  // namespace

NavigationSystem::NavigationSystem(World& world, Log& log) : world_(world), log_(log) {}

NavigationSystem::~NavigationSystem() {
  reach_.DropAll();
  for (NavMeshAgent* a : agents_) {
    // The agents can outlive the service, so their pointer back to it is cleared.
    a->system_ = nullptr;
    a->crowdId_ = -1;
  }
  world_.RemoveSystem(this);
}

NavigationSystem* NavigationSystem::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? e->Find<NavigationSystem>() : nullptr;
}

void NavigationSystem::DropMesh() {
  // The ids are only forgotten, not removed one by one, because both movers are discarded whole
  // just below. The mesh goes last, since the movers refer to it.
  for (NavMeshAgent* a : agents_) a->crowdId_ = -1;
  crowd_.reset();
  followers_ = NavPathFollowers();
  mesh_.reset();
}

bool NavigationSystem::Rebuild() {
  // Dropping first means that every early return below leaves no crowd and no agent with an id.
  DropMesh();
  NavGeometry geometry;
  size_t walkables = 0, obstacles = 0;
  for (NavWalkable* w : world_.FindAll<NavWalkable>(false))
    if (w->isActiveAndEnabled()) {
      w->AddTo(geometry);
      ++walkables;
    }
  for (NavObstacle* o : world_.FindAll<NavObstacle>(false))
    if (o->isActiveAndEnabled()) {
      o->AddTo(geometry);
      ++obstacles;
    }
  if (walkables == 0) {
    // A scene without navigation at all (a menu) is fine; one with agents is not.
    if (!agents_.empty() || obstacles > 0)
      log_.Error("Navigation: the scene has no NavWalkable ground; agents stay where they are");
    return false;
  }
  auto mesh = std::make_unique<NavMesh>();
  if (!mesh->Build(geometry, buildSettings, log_)) {
    log_.Error("Navigation: the mesh could not be built; agents stay where they are");
    return false;
  }
  auto crowd = std::make_unique<NavCrowd>();
  if (!crowd->Create(*mesh, crowdSettings, log_) || !followers_.Create(*mesh, crowdSettings, log_)) return false;
  // Moving the unique_ptr keeps the mesh at the same address, so the references the movers took in
  // Create stay good.
  mesh_ = std::move(mesh);
  crowd_ = std::move(crowd);
  // Room for as many walkers as the movers take: a pool reaching a new high allocates nothing here.
  agents_.reserve(size_t(crowdSettings.maxAgents));
  reach_.Reserve(size_t(crowdSettings.maxAgents));
  for (NavMeshAgent* a : agents_) Join(*a);
  return true;
}

void NavigationSystem::AddAgent(NavMeshAgent& a) {
  if (a.system_) return;
  a.system_ = this;
  a.index_ = agents_.size();
  agents_.push_back(&a);
  // Without a mesh the agent is only registered; the next successful Rebuild joins it.
  if (crowd_) Join(a);
}

void NavigationSystem::Leave(NavMeshAgent& a) {
  // Goes by `sent_`, not the agent's current parameters: the flag may have changed since it
  // joined, and the id means something only to the mover that issued it.
  if (NavAgents* m = MoversFor(a.sent_.avoidOthers); m && a.crowdId_ >= 0) m->RemoveAgent(a.crowdId_);
  a.crowdId_ = -1;
  a.refused_ = false;
}

void NavigationSystem::RemoveAgent(NavMeshAgent& a) {
  if (a.system_ != this) return;
  Leave(a);
  // The last agent fills the gap, so removal needs no search or shifting; its `index_` must follow
  // it. Order is not kept.
  NavMeshAgent* last = agents_.back();
  agents_[a.index_] = last;
  last->index_ = a.index_;
  agents_.pop_back();
  a.system_ = nullptr;
}

void NavigationSystem::Join(NavMeshAgent& a) {
  a.sent_ = a.Params();
  NavAgents& m = *MoversFor(a.sent_.avoidOthers);
  a.crowdId_ = m.AddAgent(a.transform().position(), a.sent_);
  a.refused_ = a.crowdId_ < 0;
  if (a.crowdId_ < 0) {
    log_.Warning("Navigation: agent '" + a.entity().Path() + "' was turned away by the mesh's movers and stays where it is");
    return;
  }
  m.SetFacing(a.crowdId_, a.transform().rotation());
  if (a.hasDestination_) m.SetDestination(a.crowdId_, a.destination_);
  // The mover may have placed the agent elsewhere than asked. Recording and writing back its
  // position keeps the next comparison with the transform from seeing a warp.
  a.written_ = m.Position(a.crowdId_);
  a.transform().SetPosition(a.written_);
}

void NavigationSystem::AfterUpdate(float deltaTime) {
  if (crowd_) MoveAgents(deltaTime);
  reach_.Check(world_.time().frameCount);
}

void NavigationSystem::MoveAgents(float deltaTime) {
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* a = agents_[i];
    if (a->crowdId_ < 0) continue;
    const NavAgentParams p = a->Params();
    if (p.avoidOthers != a->sent_.avoidOthers) {  // over to the other movers, where it stands
      Leave(*a);
      Join(*a);
      if (a->crowdId_ < 0) continue;
    } else if (p.speed != a->sent_.speed || p.acceleration != a->sent_.acceleration ||
               p.angularSpeed != a->sent_.angularSpeed || p.radius != a->sent_.radius ||
               p.stoppingDistance != a->sent_.stoppingDistance) {
      MoversFor(p.avoidOthers)->SetParams(a->crowdId_, p);
      a->sent_ = p;
    }
    const Vec3 at = a->transform().position();
    // `written_` holds the position last written here, so a larger difference means other code
    // moved the entity. With a limit of 0.001, a shift of 0.0005 is ignored and the next write
    // overwrites it.
    if (glm::distance(at, a->written_) > kMovedByCode) MoversFor(p.avoidOthers)->Warp(a->crowdId_, at);
  }
  crowd_->Update(deltaTime);
  followers_.Update(deltaTime);
  for (NavMeshAgent* a : agents_) {
    if (a->crowdId_ < 0) continue;
    Quat facing;
    if (a->sent_.avoidOthers) crowd_->GetPose(a->crowdId_, a->written_, facing);
    else followers_.PoseOf(a->crowdId_, a->written_, facing);
    a->transform().SetPositionAndRotation(a->written_, facing);
  }
}

// The navigation service and its place in the frame.
static EngineModule kNavigationModule("navigation", 40, [](Engine& e) {
  NavigationSystem& n = e.Add(std::make_unique<NavigationSystem>(e.world(), e.log()));
  e.world().AddSystem(SystemId::Navigation, &n);
});

}  // namespace mf
