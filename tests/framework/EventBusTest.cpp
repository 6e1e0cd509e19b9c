// The event bus: binding by declaration, dispatch order, changes made during a dispatch,
// nested pushes, failures, and the lifetime of bindings on a headless World.
#include "framework/BaseEvent.h"
#include "framework/EventArgumentError.h"
#include "framework/EventBehaviour.h"
#include "framework/EventDuplicateKeyError.h"
#include "framework/EventInvocationError.h"
#include "framework/EventManager.h"
#include "framework/EventType.h"

#include "engine/GameObject.h"
#include "engine/ProcessStatics.h"
#include "engine/World.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TesselCommon {
namespace {

using Journal = std::vector<std::string>;

// Names of this test's own, so that no other event class of the program declares them.
constexpr const char* COIN = "BUS_TEST_COIN";
constexpr const char* ITEM = "BUS_TEST_ITEM";
constexpr std::string_view STRENGTH = "BUS_TEST_STRENGTH";  // the form of a names constant
constexpr const char* FIRST = "BUS_TEST_FIRST";
constexpr const char* SECOND = "BUS_TEST_SECOND";

// --- events

class CoinEvent : public BaseEvent {
public:
    // The declaration ties the class to its message name. The second argument is the flag that
    // GetLog returns for the event.
    TESSEL_EVENT_TYPE(CoinEvent, EventAttribute(COIN, true));
};

class ItemEvent : public BaseEvent {
public:
    TESSEL_EVENT_TYPE(ItemEvent, EventAttribute(ITEM, true));
    // In the initialiser the outer name is the member and the inner one the parameter, so the
    // argument is stored as intended.
    explicit ItemEvent(bool isUnlockNewItem = false) : isUnlockNewItem(isUnlockNewItem) {}
    bool isUnlockNewItem;
};

class StrengthEvent : public BaseEvent {
public:
    // Declares its name through a string_view constant instead of a character pointer; both forms
    // must compile.
    TESSEL_EVENT_TYPE(StrengthEvent, EventAttribute(STRENGTH, true));
};

class TwoNameEvent : public BaseEvent {
public:
    // The first declaration gives the event its message name and log flag, here FIRST and false.
    // The catalogue still lists the class under both names.
    TESSEL_EVENT_TYPE(TwoNameEvent, EventAttribute(FIRST, false), EventAttribute(SECOND, true));
};

// Has no message name at all, so pushing it is an error, not a push without receivers.
class UndeclaredEvent : public BaseEvent {};

// Only its base class declares a name, and that does not count for it.
class InheritedNameEvent : public CoinEvent {};

// --- subscribers

// Notes "<object>.<what>" for every call; a test can give it one action to run inside
// its next coin handler call.
class Noting : public EventBehaviour {
public:
    // All components of a test write to the same journal, so the order of its entries is the order
    // of the calls across objects.
    explicit Noting(Journal& journal) : journal(journal) {}
    std::function<void(Noting&)> onNextCoin;

protected:
    void Note(const std::string& what) { journal.push_back(GetName() + "." + what); }
    void RunCoinAction() {
        if (!onNextCoin) return;
        // The action is taken out and the member cleared before the call, so a coin event pushed
        // from inside the action cannot start it again. The clearing is explicit because a
        // moved-from std::function may still hold something.
        auto action = std::move(onNextCoin);
        onNextCoin = nullptr;
        action(*this);
    }

private:
    Journal& journal;
};

class Listener : public Noting {
public:
    using Noting::Noting;

    // The declaration names the method that follows and the event name it is bound under. Binding
    // goes by this line, not by the method's name or parameter.
    TESSEL_EVENT_HANDLER(Listener, EventCoin, EventAttribute(COIN, true));
    void EventCoin(const CoinEvent&) {
        Note("coin");
        // Runs after the note, so "a.coin" stands in the journal before anything that the action
        // causes.
        RunCoinAction();
    }

    TESSEL_EVENT_HANDLER(Listener, EventItem, EventAttribute(ITEM, true));
    void EventItem(const ItemEvent& evt) { Note(evt.isUnlockNewItem ? "item(new)" : "item"); }
};

// Two handlers declare one name; a third declaration follows them.
class TwiceItem : public Noting {
public:
    using Noting::Noting;

    // The declarations are bound in the order they are written. FirstItem gets ITEM, SecondItem
    // fails on the same name, and that failure ends the run before ThenCoin is reached.
    TESSEL_EVENT_HANDLER(TwiceItem, FirstItem, EventAttribute(ITEM, true));
    void FirstItem(const ItemEvent&) { Note("first"); }
    TESSEL_EVENT_HANDLER(TwiceItem, SecondItem, EventAttribute(ITEM, true));
    void SecondItem(const ItemEvent&) { Note("second"); }
    TESSEL_EVENT_HANDLER(TwiceItem, ThenCoin, EventAttribute(COIN, true));
    void ThenCoin(const CoinEvent&) { Note("coin"); }
};

class CoinBase : public Noting {
public:
    using Noting::Noting;

    TESSEL_EVENT_HANDLER(CoinBase, EventCoin, EventAttribute(COIN, true));
    void EventCoin(const CoinEvent&) { Note("base"); }

    // Has the right form for a handler but no declaration, so it must not be called. The private
    // method below covers the same for another access level.
    void Undeclared(const CoinEvent&) { Note("undeclared"); }

private:
    void Hidden(const CoinEvent&) { Note("private"); }
};

// Replaces the base's handler without a declaration of its own.
class SilentOverride : public CoinBase {
public:
    using CoinBase::CoinBase;
    // Says that EventCoin here replaces the base's handler but gives no event name. As a result
    // neither this method nor the base's is bound.
    TESSEL_EVENT_OVERRIDE(SilentOverride, EventCoin);
    void EventCoin(const CoinEvent&) { Note("override"); }
};

// A method of the base handler's name that takes another event: a second handler.
class SameNameOtherEvent : public CoinBase {
public:
    using CoinBase::CoinBase;
    // The parameter differs from the base's EventCoin, so this is not a replacement: the base's
    // method stays bound to COIN and this one is bound to ITEM.
    TESSEL_EVENT_HANDLER(SameNameOtherEvent, EventCoin, EventAttribute(ITEM, true));
    void EventCoin(const ItemEvent&) { Note("item"); }
};

// Replaces the base's handler and declares it, under another name.
class RedeclaredOverride : public CoinBase {
public:
    using CoinBase::CoinBase;
    // Bound under ITEM although the method takes a CoinEvent. Binding accepts the mismatch; it
    // shows as an EventArgumentError when an ItemEvent is pushed.
    TESSEL_EVENT_HANDLER(RedeclaredOverride, EventCoin, EventAttribute(ITEM, true));
    void EventCoin(const CoinEvent&) { Note("redeclared"); }
};

// Three levels that each declare: the leaf and the base both want COIN.
class MidLevel : public CoinBase {
public:
    using CoinBase::CoinBase;
    TESSEL_EVENT_HANDLER(MidLevel, MidItem, EventAttribute(ITEM, true));
    void MidItem(const ItemEvent&) { Note("mid"); }
};

class LeafLevel : public MidLevel {
public:
    using MidLevel::MidLevel;
    // Binds COIN before the declaration in CoinBase is reached, so the base's own COIN handler
    // becomes the duplicate.
    TESSEL_EVENT_HANDLER(LeafLevel, LeafCoin, EventAttribute(COIN, true));
    void LeafCoin(const CoinEvent&) { Note("leaf"); }
};

// One method under two names.
class AnyEvent : public Noting {
public:
    using Noting::Noting;
    TESSEL_EVENT_HANDLER(AnyEvent, EventAny, EventAttribute(COIN, true),
                         EventAttribute(ITEM, true));
    // The parameter type accepts both events. Reading the name without a check is right here,
    // because an event without a name is refused before any handler is called.
    void EventAny(const BaseEvent& evt) { Note(*evt.GetMessageName()); }
};

// One method under two names whose parameter accepts only one of the events.
class ItemOnly : public Noting {
public:
    using Noting::Noting;
    TESSEL_EVENT_HANDLER(ItemOnly, EventItem, EventAttribute(COIN, true),
                         EventAttribute(ITEM, true));
    // Takes its event by value and as an ItemEvent, so a push under COIN, the other declared name,
    // cannot be passed to it.
    void EventItem(ItemEvent evt) { Note(evt.isUnlockNewItem ? "item(new)" : "item"); }
};

class Failing : public Noting {
public:
    using Noting::Noting;
    TESSEL_EVENT_HANDLER(Failing, EventCoin, EventAttribute(COIN, true));
    void EventCoin(const CoinEvent&) {
        // Noted before the throw, so the journal proves that the handler was entered.
        Note("fail");
        throw std::runtime_error("the handler broke");
    }
};

// A handler declared in a protected section: the members after it stay protected.
class ProtectedSection : public Noting {
public:
    using Noting::Noting;

protected:
    TESSEL_EVENT_HANDLER(ProtectedSection, EventCoin, EventAttribute(COIN, true));
    void EventCoin(const CoinEvent&) { Note("protected"); }
    // Placed after the handler declaration: were the macro to switch to public access, this method
    // would become reachable from outside.
    void Helper() {}
};

// True only if Helper can be called from outside the class. An inaccessible member makes the
// expression invalid, which turns the concept false instead of stopping the compilation.
template <typename T>
concept HelperIsPublic = requires(T& t) {
    t.Helper();
};
static_assert(!HelperIsPublic<ProtectedSection>,
              "expected a handler declaration to leave the access of the members after it");

// Forgets the base destruction step, so it never unbinds itself.
class Careless : public Listener {
public:
    using Listener::Listener;
    // Leaving out the base class's step means the binding outlives the component, which the
    // dispatch then has to notice by itself.
    void OnDestroy() override {}
};

class StaticHandler : public EventBehaviour {
public:
    // A static handler has no object to write notes with, so the calls are counted for the whole
    // class. A test has to set the count to zero first.
    static inline int calls = 0;
    TESSEL_EVENT_HANDLER(StaticHandler, EventCoin, EventAttribute(COIN, true));
    static void EventCoin(const CoinEvent&) { ++calls; }
};

// --- fixture

class EventBusTest : public ::testing::Test {
protected:
    // Puts the component on a new object of its own. Adding it runs the creation step, which binds
    // its handlers, so the order of Make calls is the order of binding.
    template <typename T = Listener>
    T& Make(const std::string& name) {
        return *world.CreateObject(name).AddComponent<T>(journal);
    }

    // What one push called.
    Journal Push(const BaseEvent& evt) {
        // Emptied before the push, so the result holds this push and the pushes nested in it. If
        // the push throws, nothing is returned, and the tests read the journal member instead.
        journal.clear();
        EventManager::PushEvent(evt);
        return journal;
    }

    // Gives -1 when no table exists for the name and 0 for a table without bindings; the tests
    // need to tell these two apart.
    int BoundCount(const char* name) const {
        auto it = EventManager::GetAllEventDic().find(name);
        return it == EventManager::GetAllEventDic().end() ? -1 : it->second.Count();
    }

    Journal journal;  // declared first: the world's teardown may still write to it
    ::Testing::RecordingLogSink log;
    // Declared last and so destroyed first, while the journal and the log sink it may use still
    // exist.
    Engine::World world;
};

// --- dispatch order

TEST_F(EventBusTest, PushWithoutSubscribersDoesNothing) {
    EXPECT_TRUE(Push(CoinEvent()).empty());
    EXPECT_EQ(BoundCount(COIN), -1) << "a push makes no table";

    Listener& a = Make("a");
    // Destroy only marks the object; the Step after it ends the frame, and the unbinding happens
    // then.
    world.Destroy(a.GetGameObject());
    world.Step(0.1f);
    EXPECT_EQ(BoundCount(COIN), 0) << "the table stays once made, empty";
    EXPECT_TRUE(Push(CoinEvent()).empty());
}

TEST_F(EventBusTest, HandlersRunInBindingOrderAndReuseFreedPlacesLastRemovedFirst) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    Listener& c = Make("c");
    EXPECT_EQ(Push(CoinEvent()), (Journal{"a.coin", "b.coin", "c.coin"}));

    // b held the middle one of three places. After the frame ends that place is free, and d gets
    // it instead of a place behind c.
    world.Destroy(b.GetGameObject());
    world.Step(0.1f);
    Make("d");
    EXPECT_EQ(Push(CoinEvent()), (Journal{"a.coin", "d.coin", "c.coin"}))
        << "a component made after a removal takes the removed one's place";

    // a frees the first place, then c the third. The place freed last is given out first, so e
    // goes third and f first, with d still in the middle.
    a.ClearEvents();
    c.ClearEvents();
    Make("e");
    Make("f");
    EXPECT_EQ(Push(CoinEvent()), (Journal{"f.coin", "d.coin", "e.coin"}))
        << "e takes c's place (removed last), f takes a's";
}

// A push calls the handlers that were bound when it began; bindings added or removed on the way
// count from the next push on.
TEST_F(EventBusTest, ChangesDuringADispatchWaitForTheNextPush) {
    Listener& a = Make("a");
    Make("b");
    Listener& c = Make("c");
    // The action runs inside a's handler, with b and c still to be called. It works only once, so
    // the second push below changes nothing.
    a.onNextCoin = [&](Noting&) {
        c.ClearEvents();
        Make("g");
    };
    EXPECT_EQ(Push(CoinEvent()), (Journal{"a.coin", "b.coin", "c.coin"}))
        << "c, unbound during the push, is still called; g, bound during it, is not";
    // g was bound after c had been removed and has taken its place at the end.
    EXPECT_EQ(Push(CoinEvent()), (Journal{"a.coin", "b.coin", "g.coin"}));
}

TEST_F(EventBusTest, ComponentDestroyedDuringADispatchIsCalledThenGone) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    // Destroys an object whose handler is still to come in the same push.
    a.onNextCoin = [&](Noting&) { world.Destroy(b.GetGameObject()); };
    EXPECT_EQ(Push(CoinEvent()), (Journal{"a.coin", "b.coin"}))
        << "destruction waits for the end of the frame";
    world.Step(0.1f);
    EXPECT_EQ(Push(CoinEvent()), (Journal{"a.coin"}));
}

TEST_F(EventBusTest, NestedPushRunsToItsEndFirst) {
    Listener& a = Make("a");
    Make("b");
    // The item event is pushed from within a's coin handler and reaches both components before the
    // coin event gets to b.
    a.onNextCoin = [](Noting& self) { self.PushEvent(ItemEvent(true)); };
    EXPECT_EQ(Push(CoinEvent()), (Journal{"a.coin", "a.item(new)", "b.item(new)", "b.coin"}));
}

// --- binding by declaration

TEST_F(EventBusTest, DuplicateNameFailsAfterTheFirstIsBound) {
    // The duplicate name makes the creation step throw. The engine logs this rather than passing
    // it on, so Make still returns a usable component.
    TwiceItem& twice = Make<TwiceItem>("twice");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "already bound to 'BUS_TEST_ITEM'"), 1)
        << "the creation step's failure is reported by the engine";
    EXPECT_EQ(Push(ItemEvent()), (Journal{"twice.first"}));
    EXPECT_TRUE(Push(CoinEvent()).empty()) << "declarations after the failing one are not bound";
    // Only the ITEM binding made before the failure is recorded in the component.
    EXPECT_EQ(twice.GetEventDicInThis().size(), 1u);

    Listener& once = Make("once");
    // The creation step has already bound both names, so a second run fails at the first of them,
    // without adding or removing a binding.
    EXPECT_THROW(once.LoadEvents(), EventDuplicateKeyError) << "a second binding run";
    EXPECT_EQ(Push(CoinEvent()), (Journal{"once.coin"})) << "the first run's bindings stay";
}

TEST_F(EventBusTest, OnlyMethodsWithTheirOwnDeclarationAreCalled) {
    Make<CoinBase>("base");
    SilentOverride& silent = Make<SilentOverride>("silent");
    Make<RedeclaredOverride>("redeclared");
    EXPECT_EQ(Push(CoinEvent()), (Journal{"base.base"}))
        << "private and undeclared methods are never called; an override that does not "
           "repeat the declaration binds nothing, nor does the base's handler it replaces; "
           "the redeclared override replaces the base's declaration";
    // The component itself also holds no binding, so there is nothing to undo when it is
    // destroyed.
    EXPECT_TRUE(silent.GetEventDicInThis().empty());
    EXPECT_THROW(Push(ItemEvent()), EventArgumentError)
        << "the redeclared override is bound under its own name (and takes a CoinEvent)";
    // Push had emptied the journal before it threw, so an empty journal means that no handler ran
    // at all.
    EXPECT_EQ(journal, Journal{});
}

TEST_F(EventBusTest, AMethodOfTheSameNameTakingAnotherEventIsASecondHandler) {
    Make<SameNameOtherEvent>("other");
    EXPECT_EQ(Push(CoinEvent()), (Journal{"other.base"}));
    EXPECT_EQ(Push(ItemEvent()), (Journal{"other.item"}));
}

TEST_F(EventBusTest, OwnDeclarationsBindBeforeInheritedOnes) {
    // The order is LeafCoin under COIN, MidItem under ITEM, then the base's EventCoin, which finds
    // COIN taken by the same component.
    Make<LeafLevel>("leaf");
    EXPECT_EQ(Push(CoinEvent()), (Journal{"leaf.leaf"}));
    EXPECT_EQ(Push(ItemEvent()), (Journal{"leaf.mid"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "CoinBase::EventCoin is not bound"), 1)
        << "the farthest base comes last, so its second COIN handler is the duplicate";
}

TEST_F(EventBusTest, OneMethodUnderTwoNamesReceivesBoth) {
    Make<AnyEvent>("any");
    EXPECT_EQ(Push(CoinEvent()), (Journal{"any.BUS_TEST_COIN"}));
    EXPECT_EQ(Push(ItemEvent()), (Journal{"any.BUS_TEST_ITEM"}));

    // Binding order under both names is now any, narrow, after.
    Make<ItemOnly>("narrow");
    Make("after");
    EXPECT_EQ(Push(ItemEvent(true)),
              (Journal{"any.BUS_TEST_ITEM", "narrow.item(new)", "after.item(new)"}));
    journal.clear();
    // Calls PushEvent directly, so the journal is emptied by hand above. The mismatch is found
    // only when narrow's turn comes, after any has been called.
    EXPECT_THROW(EventManager::PushEvent(CoinEvent()), EventArgumentError)
        << "a parameter that does not accept the event";
    EXPECT_EQ(journal, (Journal{"any.BUS_TEST_COIN"})) << "the handlers after it are not called";
}

TEST_F(EventBusTest, StaticHandlerIsCalledOncePerBoundComponent) {
    StaticHandler::calls = 0;
    world.CreateObject("s1").AddComponent<StaticHandler>();
    // Two components are bound to one and the same function, so a single push calls it twice.
    world.CreateObject("s2").AddComponent<StaticHandler>();
    EventManager::PushEvent(CoinEvent());
    EXPECT_EQ(StaticHandler::calls, 2);
}

// --- failures

TEST_F(EventBusTest, FailingHandlerEndsThePushWithItsErrorNested) {
    Make("before");
    Make<Failing>("failing");
    Make("after");
    journal.clear();
    try {
        EventManager::PushEvent(CoinEvent());
        // Reached only if the push returns normally; without it a swallowed failure would pass
        // unnoticed.
        ADD_FAILURE() << "expected the handler's failure to reach the pusher";
    } catch (const EventInvocationError& e) {
        // The message must name the class and the method, because the nested exception alone does
        // not say where it came from.
        EXPECT_NE(std::string(e.what()).find("Failing::EventCoin"), std::string::npos) << e.what();
        try {
            // Throws the exception stored inside e. If there is none it simply returns, and the
            // line after it reports that.
            std::rethrow_if_nested(e);
            ADD_FAILURE() << "expected the handler's own exception nested";
        } catch (const std::runtime_error& inner) {
            EXPECT_STREQ(inner.what(), "the handler broke");
        }
    }
    EXPECT_EQ(journal, (Journal{"before.coin", "failing.fail"}));
}

TEST_F(EventBusTest, EventTakesTheFirstDeclarationOfItsOwnClass) {
    struct Case {
        const char* label;
        // A reference, so that the event keeps its own class and is not cut down to a BaseEvent.
        // The events are named locals because they must outlive the table of cases.
        const BaseEvent& evt;
        std::optional<std::string> name;
        bool log;
    };
    const CoinEvent coin;
    const TwoNameEvent twoNames;
    const UndeclaredEvent undeclared;
    const InheritedNameEvent inherited;
    const BaseEvent plain;
    const Case cases[] = {{"declared", coin, COIN, true},
                          {"two declarations", twoNames, FIRST, false},
                          {"none", undeclared, std::nullopt, false},
                          {"inherited only", inherited, std::nullopt, false},
                          {"the base itself", plain, std::nullopt, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.evt.GetMessageName(), c.name) << c.label;
        EXPECT_EQ(c.evt.GetLog(), c.log) << c.label;
    }
    // A copy has to keep its name, since it is an event of the same class.
    const CoinEvent copy = coin;
    EXPECT_EQ(copy.GetMessageName(), std::optional<std::string>(COIN));
}

TEST_F(EventBusTest, EventWithoutMessageNameCannotBePushed) {
    // A handler taking any BaseEvent is bound, so the empty journal shows that the pushes are
    // refused before a handler is called.
    Make<AnyEvent>("any");
    EXPECT_THROW(EventManager::PushEvent(UndeclaredEvent()), EventArgumentError);
    EXPECT_THROW(EventManager::PushEvent(InheritedNameEvent()), EventArgumentError);
    EXPECT_EQ(journal, Journal{});
}

// --- lifetime of bindings

TEST_F(EventBusTest, ComponentReceivesFromCreationToDestructionAlsoWhileInactive) {
    Listener& a = Make("a");
    Make("b");
    // Turning the object off must not unbind it: bindings follow creation and destruction, not the
    // active state.
    a.GetGameObject().SetActive(false);
    EXPECT_EQ(Push(ItemEvent()), (Journal{"a.item", "b.item"})) << "inactive, still bound";

    world.Destroy(a.GetGameObject());
    world.Step(0.1f);
    EXPECT_EQ(Push(CoinEvent()), (Journal{"b.coin"}));
    EXPECT_EQ(Push(ItemEvent()), (Journal{"b.item"}));
    // The counts show that b's bindings are the only ones left, not merely that a is skipped when
    // called.
    EXPECT_EQ(BoundCount(COIN), 1);
    EXPECT_EQ(BoundCount(ITEM), 1);
}

TEST_F(EventBusTest, ComponentThatNeverUnboundIsDroppedNotCalled) {
    // Its OnDestroy does nothing, so after the Step its bindings still point to a destroyed
    // component.
    Careless& careless = Make<Careless>("careless");
    Make("b");
    world.Destroy(careless.GetGameObject());
    world.Step(0.1f);
    EXPECT_EQ(Push(CoinEvent()), (Journal{"b.coin"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "EVENTS: a destroyed component was still bound"),
              1);
    // The push that met the dead binding has also removed it from the table, leaving only b's. The
    // second push therefore has nothing more to warn about.
    EXPECT_EQ(BoundCount(COIN), 1);
    Push(CoinEvent());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "EVENTS:"), 1) << "dropped once";
}

TEST_F(EventBusTest, RegistryStartsEmptyForEveryRun) {
    Listener& a = Make("a");
    // Init fills the catalogue of event names; the handler tables are filled by the components.
    // Both must hold something first, so that the reset has something to clear.
    EventManager::Init();
    ASSERT_EQ(BoundCount(COIN), 1);
    Engine::ProcessStatics::ResetAll();
    EXPECT_TRUE(EventManager::GetAllEventDic().empty());
    EXPECT_TRUE(EventManager::GetEventMap().empty());
    // a still has its own list of bindings, whose tables no longer exist in the registry.
    a.ClearEvents();  // unbinding from a reset registry is harmless
    EXPECT_TRUE(Push(CoinEvent()).empty());
}

// --- catalogue

TEST_F(EventBusTest, CatalogueMapsEveryDeclaredNameToItsClass) {
    EventManager::Init();
    const auto& map = EventManager::GetEventMap();
    // Stops the test here if a name is missing, because at() below would throw instead of
    // reporting a failed check.
    ASSERT_TRUE(map.contains(COIN) && map.contains(FIRST) && map.contains(SECOND));
    EXPECT_EQ(map.at(COIN), EventType::Find(typeid(CoinEvent)));
    EXPECT_EQ(map.at(FIRST), EventType::Find(typeid(TwoNameEvent)));
    // Both names declared by TwoNameEvent lead to the same type entry, although the event itself
    // is pushed only under the first.
    EXPECT_EQ(map.at(SECOND), map.at(FIRST));
    EXPECT_EQ(EventType::Find(typeid(InheritedNameEvent)), nullptr);

    size_t size = map.size();
    EXPECT_THROW(EventManager::Init(), EventDuplicateKeyError)
        << "a second run meets its first name again";
    // The failed second run has neither added nor removed an entry.
    EXPECT_EQ(map.size(), size);
}

}  // namespace
}  // namespace TesselCommon
