// node has no Web Audio: a silent AudioContext (and the bare document and
// navigator SDL's audio code looks at) lets SDL open its Emscripten audio device, so
// SDL_mixer opens and its decoders can be checked. Browsers keep their own.
if (typeof AudioContext === 'undefined' && typeof webkitAudioContext === 'undefined') {
  globalThis.AudioContext = class {
    constructor() {
      this.sampleRate = 22050;
      this.destination = {};
      this.state = 'running';
    }
    createScriptProcessor() {
      return {connect() {}, disconnect() {}};
    }
    resume() {
      return Promise.resolve();
    }
    close() {
      return Promise.resolve();
    }
  };
}
if (typeof document === 'undefined') {
  globalThis.document = {getElementById: () => null, addEventListener() {}, removeEventListener() {}};
}
if (typeof navigator === 'undefined') {
  globalThis.navigator = {};
}
