// The page around the game: canvas layout, the profile's folder in IndexedDB,
// the browser's Back and a hidden tab, the page's parameters, and the service
// worker that lets a second visit play offline. Loaded before swish.js, which
// reads the Module object made here.
'use strict';
(function () {
  const DESIGN_W = 640, DESIGN_H = 960;  // the game's portrait design size
  const PHONE_ASPECT = 9 / 16;  // the frame a landscape window shows the game in
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const params = new URLSearchParams(location.search);
  let storageRefused = false;

  function show(text) {
    status.textContent = text;
    status.style.display = text ? 'flex' : 'none';
  }

  // The canvas fills the viewport; in landscape the game frames its portrait
  // screen in the middle and draws the sides itself. The canvas is drawn at the
  // design resolution of that screen, capped by the screen's own pixels
  // (devicePixelRatio). Called by the game every frame: it returns the drawing
  // size (width * 65536 + height) and applies any change at once.
  function layout() {
    const vw = Math.max(1, window.innerWidth), vh = Math.max(1, window.innerHeight);
    const css = canvas.style;
    if (css.width !== vw + 'px' || css.height !== vh + 'px' || css.left !== '0px') {
      css.width = vw + 'px';
      css.height = vh + 'px';
      css.left = '0px';
      css.top = '0px';
    }
    // The game's screen: the whole canvas, or a phone-shaped frame of its height.
    const sw = vw > vh ? Math.max(1, vh * PHONE_ASPECT) : vw;
    const dpr = window.devicePixelRatio || 1;
    const scale = Math.min(dpr, Math.max(DESIGN_W / sw, DESIGN_H / vh));
    const bw = Math.max(1, Math.round(vw * scale)), bh = Math.max(1, Math.round(vh * scale));
    if (canvas.width !== bw) canvas.width = bw;
    if (canvas.height !== bh) canvas.height = bh;
    return bw * 65536 + bh;
  }

  // Arguments for the game: the profile in its IndexedDB folder, and what the
  // page's address asks for (?friends=URL as --friends; a few of the program's
  // own options for tests and benchmarks).
  const args = ['--profile', '/profile/profile.db'];
  for (const name of ['seed', 'scene', 'play', 'autoplay', 'bot-skill', 'msaa']) {
    const v = params.get(name);
    if (v !== null) args.push('--' + name, v);
  }

  let writing = false, writeAgain = false;
  // Copies the profile's folder to IndexedDB (one transaction); a change made
  // while a copy is under way is copied right after it.
  function writeBack() {
    if (storageRefused) return;
    if (writing) { writeAgain = true; return; }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.warn('swish: the profile could not be written to this browser\'s storage: ' + err);
      if (writeAgain) { writeAgain = false; writeBack(); }
    });
  }

  function fetchFriends(url) {
    // Only http(s) addresses, read as the same JSON as the desktop's --friends file.
    let u;
    try { u = new URL(url, location.href); } catch (e) { return Promise.resolve(null); }
    if (u.protocol !== 'http:' && u.protocol !== 'https:') {
      console.warn('swish: friends are read from http or https only: ' + url);
      return Promise.resolve(null);
    }
    return fetch(u.href).then(r => {
      if (!r.ok) throw new Error('the server answered ' + r.status);
      return r.text();
    }).then(text => {
      if (text.length > 1 << 20) throw new Error('the friends file is larger than 1 MB');
      return text;
    }).catch(e => { console.warn('swish: no friends from ' + url + ': ' + e.message); return null; });
  }

  function start() {
    FS.mkdir('/profile');
    FS.mount(IDBFS, {}, '/profile');
    const friends = params.get('friends');
    const friendsReady = friends ? fetchFriends(friends) : Promise.resolve(null);
    FS.syncfs(true, function (err) {
      if (err) {
        // A private window or a full quota: the game plays from memory and says
        // that progress will not be saved, as it does for a read-only profile.
        storageRefused = true;
        try { FS.chmod('/profile', 0o555); } catch (e) {}
      }
      friendsReady.then(text => {
        if (text !== null) {
          FS.writeFile('/tmp/friends.json', text);
          args.push('--friends', '/tmp/friends.json');
        }
        show('');
        Module.callMain(args);
      });
    });
  }

  // The browser's Back closes the top layer as the back key does: one history
  // entry is kept for it, and put back each time it is used.
  history.replaceState({ swish: 'base' }, '');
  history.pushState({ swish: 'game' }, '');
  window.addEventListener('popstate', function () {
    if (Module._swish_back) Module._swish_back();
    history.pushState({ swish: 'game' }, '');
  });
  document.addEventListener('visibilitychange', function () {
    if (Module._swish_visible) Module._swish_visible(document.hidden ? 0 : 1);
  });
  // No pull-to-refresh, pinch or double-tap zoom while playing.
  for (const type of ['touchmove', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, e => e.preventDefault(), { passive: false });
  }

  window.Module = {
    canvas: canvas,
    noInitialRun: true,
    preRun: [function () { ENV.SWISH_ASSETS = '/assets'; }],
    onRuntimeInitialized: start,
    print: function (text) { console.log(text); },
    printErr: function (text) { (/error/i.test(text) ? console.error : console.warn)(text); },
    setStatus: function (text) { if (text) show(text.replace(/\(.*\)/, '')); },
    swishLayout: layout,
    swishWriteBack: writeBack,
    swishStorageRefused: function () { return storageRefused; },
    // The graphics driver's name, which WebGL keeps from the game's own queries.
    swishGpuName: function () {
      const gl = typeof GLctx !== 'undefined' ? GLctx : null;
      const ext = gl && gl.getExtension('WEBGL_debug_renderer_info');
      return ext ? String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL)) : '';
    },
    swishEnded: function () { show('Swish has ended. Reload the page to play again.'); },
  };
  window.addEventListener('error', function (e) { show('Swish could not start: ' + e.message); });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(e => console.warn('swish: no offline copy: ' + e.message));
  }
})();
