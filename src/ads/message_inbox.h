#pragma once
// Lines written on any thread and read on the main thread in the order they were written.
// Writers push onto a lock-free list; the single reader takes the whole list at once, so
// neither side ever waits for the other.
#include <atomic>
#include <memory>
#include <string>
#include <utility>

namespace ruler::ads {

class MessageInbox {
public:
    struct Message {
        long long frame = 0;
        std::string text;
    };

    MessageInbox() = default;
    MessageInbox(const MessageInbox&) = delete;
    MessageInbox& operator=(const MessageInbox&) = delete;
    ~MessageInbox() {
        Drain([](const Message&) {});
    }

    // Any thread.
    void Post(long long frame, std::string text) {
        auto node = std::make_unique<Node>();
        node->message = {frame, std::move(text)};
        Node* raw = node.release();
        raw->next = head_.load(std::memory_order_relaxed);
        while (!head_.compare_exchange_weak(raw->next, raw, std::memory_order_release, std::memory_order_relaxed)) {
        }
    }

    bool Empty() const { return head_.load(std::memory_order_acquire) == nullptr; }

    // One reader at a time (the main thread): hands every posted message to `read`, oldest first.
    template <class F>
    void Drain(F&& read) {
        Node* list = head_.exchange(nullptr, std::memory_order_acquire);
        Node* oldest = nullptr;
        while (list) {  // the list is newest first: reverse it
            Node* next = list->next;
            list->next = oldest;
            oldest = list;
            list = next;
        }
        while (oldest) {
            std::unique_ptr<Node> owned(oldest);
            oldest = owned->next;
            read(owned->message);
        }
    }

private:
    struct Node {
        Message message;
        Node* next = nullptr;
    };
    std::atomic<Node*> head_{nullptr};
};

}  // namespace ruler::ads
