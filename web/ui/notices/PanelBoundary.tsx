import { AlertTriangle } from 'lucide-react';
import { Component, type ErrorInfo, type ReactNode } from 'react';

interface Props {
  children: ReactNode;
  /** What the panel shows, said in the message ("el mapa"). */
  what: string;
  /** A change of this value (new data) tries the panel again. */
  resetKey?: unknown;
}

interface State {
  error: Error | null;
  key: unknown;
}

/**
 * Keeps a failure of one panel in that panel: a stored value it cannot show says so there, and
 * the rest of the screen goes on working.
 */
export class PanelBoundary extends Component<Props, State> {
  state: State = { error: null, key: this.props.resetKey };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    return props.resetKey === state.key ? null : { error: null, key: props.resetKey };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error(`Could not show ${this.props.what}:`, error, info.componentStack);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div role="alert" className="flex h-full items-center justify-center p-4 text-center">
        <p className="flex max-w-md items-center gap-2 text-sm text-semantic-danger">
          <AlertTriangle size={18} aria-hidden="true" className="shrink-0" />
          No se puede mostrar {this.props.what}: {error.message}. Lo demás de la pantalla sigue disponible.
        </p>
      </div>
    );
  }
}
