// The app shell's cache: filled on the first visit, so the next one starts without the network.
// make_page.py writes the version (a hash of the shell's files) and the list.
"use strict";
const VERSION = "@VERSION@";
const CACHE = "wordfinch-shell-" + VERSION;
const SHELL = @SHELL@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  // A new build's cache replaces the old one.
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("wordfinch-shell-") && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The worker threads need a cross-origin isolated page: what comes from the cache carries the
// same headers the servers send.
function isolated(response) {
  if (!response || response.type === "opaque") return response;
  const headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  const path = url.pathname.replace(/^.*\//, "") || "index.html";
  const inShell = SHELL.includes(path) || url.pathname.endsWith("/");
  if (!inShell) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const key = url.pathname.endsWith("/") ? "index.html" : path;
    const hit = await cache.match(key);
    if (hit) return isolated(hit);
    const answer = await fetch(event.request);
    if (answer.ok) cache.put(key, answer.clone());
    return isolated(answer);
  }));
});
