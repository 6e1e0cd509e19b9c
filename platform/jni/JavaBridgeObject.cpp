// Making the Java bridge object, looking up its methods, and letting it go.
#include "platform/jni/JavaBridgeObject.h"

#include "engine/Log.h"
#include "platform/jni/BridgeInbox.h"
#include "platform/jni/LocalRef.h"

namespace Platform {

// Makes a Java object, keeps it through global references and looks up its methods for the call
// templates in the header. The constructor sets the class and object references as its last step,
// so a null object stands for every earlier failure, and later calls then answer none. Pending
// Java exceptions are taken after each lookup or call, because most JNI functions must not be
// called while one is pending.
JavaBridgeObject::JavaBridgeObject(JavaVM* vm, std::string tag, const std::string& className,
                                   std::int64_t owner)
    : vm(vm), tag(std::move(tag)), className(className) {
    JNIEnv* env = Env();
    if (!env) {
        Engine::Log::Error("{}: no JVM to reach the Java bridge {}; the service is off", this->tag,
                           className);
        return;
    }
    // Bound before the object is made, so that an event sent as early as the Java constructor
    // finds its native method.
    if (!BridgeInbox::RegisterNatives(env)) return;
    LocalRef<jclass> found(env, env->FindClass(className.c_str()));
    jmethodID constructor = found ? env->GetMethodID(found.Get(), "<init>", "(J)V") : nullptr;
    LocalRef<jobject> made(
        env, constructor ? env->NewObject(found.Get(), constructor, static_cast<jlong>(owner))
                         : nullptr);
    // Each step above is skipped when the one before gave nothing, so a single check covers the
    // class, the constructor and the new object.
    if (const std::optional<std::string> thrown = JniExceptions::Take(env); thrown || !made) {
        Engine::Log::Error("{}: the Java bridge {} could not be made ({}); the service is off",
                           this->tag, className, thrown.value_or("no object"));
        return;
    }
    type = static_cast<jclass>(env->NewGlobalRef(found.Get()));
    object = env->NewGlobalRef(made.Get());
}

JavaBridgeObject::~JavaBridgeObject() {
    if (!object) return;
    // Needs the references, so it comes before they are deleted; if it throws, that is logged and
    // they are deleted all the same.
    CallVoid("dispose", "()V", "its threads may answer on; their answers are dropped");
    if (JNIEnv* env = Env()) {
        env->DeleteGlobalRef(object);
        env->DeleteGlobalRef(type);
    }
}

jmethodID JavaBridgeObject::Method(JNIEnv* env, const char* name, const char* signature,
                                   const char* failure) {
    // The signature is part of the key so that overloads of one name get separate entries, such as
    // "dispose()V".
    const std::string key = std::string(name) + signature;
    if (auto it = methods.find(key); it != methods.end()) return it->second;
    const jmethodID method = env->GetMethodID(type, name, signature);
    if (const std::optional<std::string> thrown = JniExceptions::Take(env); thrown || !method) {
        Engine::Log::Error("{}: the Java bridge {} has no method {}{} ({}); {}", tag, className,
                           name, signature, thrown.value_or("not found"), failure);
        // A miss is not cached: the next call looks the method up and logs again.
        return nullptr;
    }
    // A method id stays valid while its class is loaded, which the global reference to the class
    // ensures.
    methods.emplace(key, method);
    return method;
}

bool JavaBridgeObject::LogThrown(JNIEnv* env, const char* name, const char* failure) {
    const std::optional<std::string> thrown = JniExceptions::Take(env);
    if (!thrown) return false;
    Engine::Log::Error("{}: the Java bridge's {} threw {}; {}", tag, name, *thrown, failure);
    return true;
}

}  // namespace Platform
