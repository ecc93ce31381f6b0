#include "game/models/PlayInProgress.h"

#include <algorithm>
#include <utility>

#include "game/models/Play.h"

struct PlayInProgress::Subscription::Listeners {
  std::size_t nextId = 1;
  std::vector<std::pair<std::size_t, std::function<void(Play&)>>> entries;
};

PlayInProgress::Subscription& PlayInProgress::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    cancel();
    listeners_ = std::move(other.listeners_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

PlayInProgress::Subscription::~Subscription() { cancel(); }

void PlayInProgress::Subscription::cancel() {
  if (std::shared_ptr<Listeners> listeners = listeners_.lock())
    std::erase_if(listeners->entries, [this](const auto& entry) { return entry.first == id_; });
  listeners_.reset();
}

PlayInProgress::PlayInProgress() : listeners_(std::make_shared<Subscription::Listeners>()) {}
PlayInProgress::~PlayInProgress() = default;

PlayInProgress::PlayInProgress(PlayInProgress&& other) noexcept
    : play_(std::move(other.play_)), listeners_(std::move(other.listeners_)) {}

PlayInProgress& PlayInProgress::operator=(PlayInProgress&& other) noexcept {
  play_ = std::move(other.play_);
  listeners_ = std::move(other.listeners_);
  return *this;
}

Play& PlayInProgress::play() const {
  if (!play_) throw NoPlay();
  return *play_;
}

Play& PlayInProgress::begin() {
  // The old play goes first, so nothing of one journey meets the next.
  play_.reset();
  play_ = std::make_unique<Play>();
  if (listeners_) {
    // A listener may subscribe or let go while it hears: each one still
    // subscribed when its turn comes hears, once.
    std::vector<std::size_t> ids;
    for (const auto& entry : listeners_->entries) ids.push_back(entry.first);
    for (std::size_t id : ids) {
      auto it = std::find_if(listeners_->entries.begin(), listeners_->entries.end(),
                             [id](const auto& entry) { return entry.first == id; });
      if (it == listeners_->entries.end()) continue;
      const std::function<void(Play&)> listener = it->second;
      listener(*play_);
    }
  }
  return *play_;
}

void PlayInProgress::end() { play_.reset(); }

PlayInProgress::Subscription PlayInProgress::onBegin(std::function<void(Play&)> listener) {
  // A seat moved from starts a list of its own.
  if (!listeners_) listeners_ = std::make_shared<Subscription::Listeners>();
  const std::size_t id = listeners_->nextId++;
  listeners_->entries.emplace_back(id, std::move(listener));
  return Subscription(listeners_, id);
}
