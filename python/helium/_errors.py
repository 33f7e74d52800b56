"""The exceptions of the helium module."""


class StateError(ValueError):
    """A request that gives no state (or no table).

    Attributes:
        kind: the library's short name of the reason, e.g. "solid",
            "pressure out of range", "quality out of range" (see helium.ERROR_KINDS).
        message: the one-line reason, for people.
        limits: (lower, upper), the range the request left, in the library's own units
            (MPa, K, mol/L, J/mol, J/(mol K) or the quality by kind, as the C++
            ErrorKind documents); NaN where none.
    """

    def __init__(self, message, kind, lower_limit=float("nan"), upper_limit=float("nan")):
        super().__init__(message)
        self.message = message
        self.kind = kind
        self.limits = (lower_limit, upper_limit)

    @property
    def lower_limit(self):
        return self.limits[0]

    @property
    def upper_limit(self):
        return self.limits[1]

    def __reduce__(self):
        return (type(self), (self.message, self.kind, *self.limits))


class CoefficientFileError(StateError):
    """A coefficient file that cannot be loaded (kind "coefficient file").

    error_class and error_code are the loader's (0 when no file was found).
    """

    error_class = 0
    error_code = 0
