import {
  createContext,
  createElement,
  useCallback,
  useContext,
  useEffect,
  useRef,
  useState,
  type ReactNode,
} from 'react';

/** One open dialog, confirmation or drop-down list. */
export interface EscapeLayer {
  escape: () => void;
  /** The layer it was opened inside, if any. */
  parent: EscapeLayer | null;
}

// The layers open on the page, bottom first. The page has one stack of overlays and one Escape
// key, so it has one list, and one document listener serves it while any layer is open. The list
// belongs to the document, not to a React tree, which is why it is not held by a provider: every
// root that shows a dialog (the application, each test page, each component test) would need one,
// and a dialog rendered outside it would lose Escape without a sign. It holds only what is open
// now and empties as each layer unmounts.
const open: EscapeLayer[] = [];

const LayerContext = createContext<EscapeLayer | null>(null);

function onKeyDown(event: KeyboardEvent) {
  // A field that handles Escape itself (an inline editor) claims the key with preventDefault.
  if (event.key !== 'Escape' || event.defaultPrevented) return;
  const top = open[open.length - 1];
  if (!top) return;
  event.preventDefault();
  top.escape();
}

const isInside = (layer: EscapeLayer, outer: EscapeLayer) => {
  for (let p = layer.parent; p; p = p.parent) if (p === outer) return true;
  return false;
};

/**
 * Makes the caller a layer while `active` holds: Escape then calls `onEscape` only when it is the
 * top layer, that is the newest one, or the innermost where a dialog opens together with layers
 * inside it. A null `onEscape` keeps the key from the layers beneath without doing anything (a
 * dialog that Escape may not close). `isTop` tells whether the caller is the top layer now;
 * `layer` goes to `EscapeLayerScope` around content that may open layers of its own.
 */
export function useEscapeLayer(active: boolean, onEscape: (() => void) | null) {
  const handler = useRef(onEscape);
  useEffect(() => {
    handler.current = onEscape;
  }, [onEscape]);
  const parent = useContext(LayerContext);
  const [layer] = useState<EscapeLayer>(() => ({ escape: () => handler.current?.(), parent }));

  useEffect(() => {
    if (!active) return;
    // Layers inside this one that mounted in the same render registered first; they stay above.
    const inner = open.findIndex((l) => isInside(l, layer));
    if (inner >= 0) open.splice(inner, 0, layer);
    else open.push(layer);
    if (open.length === 1) document.addEventListener('keydown', onKeyDown);
    return () => {
      const at = open.indexOf(layer);
      if (at >= 0) open.splice(at, 1);
      if (open.length === 0) document.removeEventListener('keydown', onKeyDown);
    };
  }, [active, layer]);

  const isTop = useCallback(() => open[open.length - 1] === layer, [layer]);
  return { isTop, layer };
}

/** Marks `children` as opened inside `layer`. */
export function EscapeLayerScope({ layer, children }: { layer: EscapeLayer; children: ReactNode }) {
  return createElement(LayerContext.Provider, { value: layer }, children);
}
