// The callback list: order, snapshot per invocation, removing the last equal handler, and
// concurrent subscription.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/runtime/callback_list.h"
#include "platform/runtime/scene.h"

using namespace ruler::platform;

namespace {
// Handlers write into one shared vector, so its contents show which ran, in what order and with
// what value: Record with id 1 and value 7 gives 107, and Other gives -1. The tests subscribe,
// invoke and compare that vector, or count the handlers once several threads have subscribed.
// RecordAndLeave needs list to be set, because it unsubscribes itself from inside the call.
struct Recorder {
    std::vector<int>* out;
    int id;
    CallbackList<int>* list = nullptr;
    void Record(int v) { out->push_back(id * 100 + v); }
    void Other(int) { out->push_back(-id); }
    void RecordAndLeave(int v) {
        Record(v);
        list->Unsubscribe<&Recorder::RecordAndLeave>(this);
    }
};
}  // namespace

TEST(CallbackList, CallsInOrderAndRemovesTheLastEqualHandler) {
    std::vector<int> out;
    CallbackList<int> list;
    Recorder a{&out, 1}, b{&out, 2};
    list.Invoke(0);  // empty: nothing
    list.Subscribe<&Recorder::Record>(&a);
    list.Subscribe<&Recorder::Record>(&b);
    list.Subscribe<&Recorder::Other>(&a);
    list.Subscribe<&Recorder::Record>(&a);
    list.Unsubscribe<&Recorder::Record>(&a);  // removes the fourth, not the first
    list.Unsubscribe<&Recorder::Record>(&b);
    list.Unsubscribe<&Recorder::Record>(&b);  // none left: nothing
    // What is left is Record and then Other, both of a, which gives 107 and -1.
    list.Invoke(7);
    EXPECT_EQ(out, (std::vector<int>{107, -1}));
}

TEST(CallbackList, InvocationUsesTheListAsItStoodWhenItBegan) {
    std::vector<int> out;
    CallbackList<int> list;
    Recorder leaver{&out, 1, &list}, late{&out, 2};
    list.Subscribe<&Recorder::RecordAndLeave>(&leaver);
    list.Subscribe(&late, nullptr, [&](int v) {
        out.push_back(v);
        list.Subscribe<&Recorder::Record>(&late);  // joins from the next invocation
    });
    // The late handler joins during this call but does not run in it, so only 101 and 1 appear.
    // The next call no longer has the leaver and does have the late one: 2, then 202.
    list.Invoke(1);
    EXPECT_EQ(out, (std::vector<int>{101, 1}));
    out.clear();
    list.Invoke(2);
    EXPECT_EQ(out, (std::vector<int>{2, 202}));
}

TEST(CallbackList, SkipsHandlersWhoseOwnerWasDestroyedDuringTheInvocation) {
    struct Owner : Component {
        const char* ClassName() const override { return "Owner"; }
        std::vector<int>* out = nullptr;
        void Handle(int v) { out->push_back(v); }
    };
    Scene scene(10, 10);
    std::vector<int> out;
    Node* n = scene.Root()->CreateChild("n");
    Owner* owner = n->AddComponent<Owner>();
    owner->out = &out;
    CallbackList<int> list;
    // This handler has to be subscribed first: the owner is then destroyed before its own turn
    // comes, and its handler must be skipped although it was in the list when the invocation
    // began.
    list.Subscribe(nullptr, nullptr, [&](int) { n->Destroy(); });
    list.Subscribe<&Owner::Handle>(owner);
    list.Invoke(5);
    EXPECT_TRUE(out.empty());
}

TEST(CallbackList, ConcurrentSubscribersNeverLoseAHandler) {
    CallbackList<> list;
    std::atomic<int> calls{0};
    constexpr int kThreads = 4, kPerThread = 200;
    std::vector<std::thread> threads;
    std::atomic<bool> stop{false};
    // Invokes without pause while the other threads subscribe, so that reading and changing the
    // list overlap. It is stopped only after all subscribers have joined.
    std::thread invoker([&] {
        while (!stop) list.Invoke();
    });
    std::vector<int> keys(kThreads * kPerThread);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each subscription has its own key, from index 0 to 799, and the vector is not
            // resized, so the addresses stay valid.
            for (int i = 0; i < kPerThread; ++i) list.Subscribe(&keys[t * kPerThread + i], nullptr, [&] { ++calls; });
        });
    for (auto& th : threads) th.join();
    stop = true;
    invoker.join();
    EXPECT_EQ(list.Count(), static_cast<std::size_t>(kThreads * kPerThread));
}
