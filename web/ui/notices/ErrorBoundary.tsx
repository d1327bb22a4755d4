import { AlertTriangle } from 'lucide-react';
import { Component, type ErrorInfo, type ReactNode } from 'react';

interface State {
  error: Error | null;
  componentStack: string | null;
}

interface Props {
  children: ReactNode;
  /** What the button does; the page's own reload unless a test watches it. */
  reload?: () => void;
}

/** Shows the crash screen once anything below it throws while rendering; only a reload leaves it. */
export class ErrorBoundary extends Component<Props, State> {
  state: State = { error: null, componentStack: null };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('Uncaught error:', error, info.componentStack);
    this.setState({ componentStack: info.componentStack ?? null });
  }

  render() {
    const { error, componentStack } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="fixed inset-0 flex items-center justify-center bg-surface-main p-4 font-mono">
        <div className="w-full max-w-[672px] rounded-lg border border-semantic-danger bg-semantic-danger/10 p-6">
          <h1 className="mb-2 flex items-center gap-2 text-xl font-bold text-semantic-danger">
            <AlertTriangle size={22} aria-hidden="true" /> Algo salió mal
          </h1>
          <p className="mb-4 text-content">La aplicación ha encontrado un error inesperado.</p>
          <div className="mb-4 max-h-64 overflow-auto rounded bg-black/30 p-3 text-sm text-content">
            <p className="font-bold">
              {error.name}: {error.message}
            </p>
            {componentStack && (
              <pre className="mt-2 whitespace-pre-wrap text-[10px] text-content-muted">{componentStack}</pre>
            )}
          </div>
          <button
            type="button"
            className="rounded-lg bg-semantic-danger px-4 py-2 font-bold text-white"
            onClick={() => (this.props.reload ?? (() => window.location.reload()))()}
          >
            Recargar Aplicación
          </button>
        </div>
      </div>
    );
  }
}
